// The test program stands in for the module: it holds the module's
// resources itself, and its own instance is the one the dialogs use.
#include <windows.h>

#include "win32/module_entry.h"

HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }
