#include "win32/module_dialogs.h"

// The setup, about and key dialogs and the preset file dialogs arrive with
// their own features; until then their commands only report their result.
void RunMenuFollowUp(MenuFollowUp, HWND) {}
