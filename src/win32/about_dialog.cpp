// The about dialog.
#include "win32/module_dialogs.h"

// The dialog arrives with its resource; until then there is nothing to show.
void ShowAboutDialog(HWND) {}
