// Appends the module's popup to the host's menu bar.
#pragma once
#include <windows.h>

// Returns the new popup, or null when the host's menu bar has no fourth menu.
HMENU BuildModuleMenu(HWND mainWindow);
