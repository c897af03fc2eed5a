// Paths under the simulator's root folder.
#pragma once
#include <cstddef>

enum { kHostPathSize = 260 };

// Cuts modulePath at its last backslash, twice (a cut without a backslash
// leaves the text as it is). Returns 0 when the result does not fit.
int DeriveHostRootDir(const char* modulePath, char* out, size_t outSize);

// "<root>\<relative>" into out; returns 0 and leaves out empty when the root
// is empty (it could not be found: the path would point at the drive's root)
// or when the path does not fit.
int BuildRootPath(const char* rootDir, const char* relative, char* out, size_t outSize);
