// The fake's dialogs and files (host/platform_dialogs.h): dialogs are
// logged and answer as told; files are replaced on the real file system.
#pragma once
#include <string>
#include <vector>
#include "host/platform_dialogs.h"

// Dialogs asked for, in order: "setup <owner>", "open <owner> <folder>",
// "save <owner> <folder>".
const std::vector<std::string>& FakeDialogLog();
// The file the preset file dialogs answer with; empty: nothing chosen.
void FakeSetPresetFileAnswer(const char* path);

// PlatformReplaceFile fails (and leaves both files) while set.
void FakeSetReplaceFileFails(int fail);
// PlatformCopyFile fails (kFileCopyFailed, target untouched) while set.
void FakeSetCopyFileFails(int fail);

// No dialogs asked for, no answer, replacing and copying work (FakeReset does every part).
void FakeDialogsReset();
