// The key assignment dialogs.
#include "win32/module_dialogs.h"

// The dialogs arrive with the key bindings; until then there is nothing to show.
void ShowKeysDialog(HWND) {}
