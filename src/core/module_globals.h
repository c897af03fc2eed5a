// Module-wide facts found at start-up.
#pragma once
#include <cstddef>
#include "host/platform.h"

enum { kHostPathSize = 260 };

// The simulator's root folder: the module's path without its last two parts.
extern char g_hostRootDir[kHostPathSize];
// The simulator's main window (class FS98MAIN), or 0 when none was found.
extern WindowHandle g_hostMainWindow;

// Cuts modulePath at its last backslash, twice (a cut without a backslash
// leaves the text as it is). Returns 0 when the result does not fit.
int DeriveHostRootDir(const char* modulePath, char* out, size_t outSize);
