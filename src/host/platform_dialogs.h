// The seam's dialogs and files. Win32: src/win32/setup_dialog.cpp,
// src/win32/preset_file_dialog.cpp and src/win32/files_win32.cpp; fake:
// tests/fake/fake_dialogs.cpp.
#pragma once
#include <cstdio>

#include "host/platform_window.h"

// Modal dialogs that portable features open; each returns when it closes.
// The setup dialog, owned by the given window.
void PlatformShowSetupDialog(WindowHandle owner);
// The common open (save 0) or save (save 1) dialog for view preset files,
// opening in initialFolder (no initial folder when it is empty). Fills path
// with the chosen file and returns 1, or returns 0 when nothing was chosen.
int PlatformPresetFileDialog(WindowHandle owner, int save, const char* initialFolder, char* path, int pathSize);

// Puts the file source in target's place, replacing target; 1 on success.
// On failure target is untouched (the caller removes source).
int PlatformReplaceFile(const char* source, const char* target);

// Copies the file source to target, replacing target; the copy is never
// read-only, so it can be replaced the next time.
enum { kFileCopyFailed = -1, kFileCopyNoSource = 0, kFileCopied = 1 };
int PlatformCopyFile(const char* source, const char* target);

// Creates path as a new file open for writing in text mode (*file), never
// opening one that exists: kNewFileExists when something of that name is
// there already.
enum { kNewFileFailed = -1, kNewFileExists = 0, kNewFileCreated = 1 };
int PlatformCreateNewFile(const char* path, FILE** file);
