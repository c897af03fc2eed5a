// Files written whole or not at all.
#pragma once
#include <cstdio>

// Writes a file's whole text into the open stream; 0 when something failed.
typedef int (*WholeFileWriter)(std::FILE* file, const void* context);

// Writes path through "<path>.new" (opened with mode), which replaces the
// old file only once every byte has been written: a full disk or a failed
// write leaves the old file as it was, and the temporary is removed.
// Returns 1 when path holds the new text.
int WriteWholeFile(const char* path, const char* mode, WholeFileWriter write, const void* context);
