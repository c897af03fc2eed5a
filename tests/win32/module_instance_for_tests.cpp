// The test program stands in for the module: its own instance is the one
// the dialogs are created with.
#include <windows.h>

#include "win32/module_entry.h"

HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }
