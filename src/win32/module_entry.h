// The module's own instance, for the dialogs and file dialogs it opens.
#pragma once
#include <windows.h>

HINSTANCE ModuleInstance();
