#include "fake/fake_dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>

namespace {

struct FakeDialogsState {
  std::vector<std::string> dialogLog;
  std::string presetFileAnswer;
  int replaceFails = 0;
  int copyFails = 0;
};

FakeDialogsState g_state;
inline FakeDialogsState& State() { return g_state; }

}  // namespace

void FakeDialogsReset() { State() = FakeDialogsState(); }

const std::vector<std::string>& FakeDialogLog() { return State().dialogLog; }
void FakeSetPresetFileAnswer(const char* path) { State().presetFileAnswer = path ? path : ""; }
void FakeSetReplaceFileFails(int fail) { State().replaceFails = fail; }
void FakeSetCopyFileFails(int fail) { State().copyFails = fail; }

// ---- The seam, as portable code sees it ----

// Dialogs: the fake records that one was asked for and answers as told.
void PlatformShowSetupDialog(WindowHandle owner) {
  State().dialogLog.push_back("setup " + std::to_string(owner));
}

int PlatformPresetFileDialog(WindowHandle owner, int save, const char* initialFolder, char* path, int pathSize) {
  State().dialogLog.push_back(std::string(save ? "save " : "open ") + std::to_string(owner) + " " + initialFolder);
  if (State().presetFileAnswer.empty() || pathSize <= 0) return 0;
  std::snprintf(path, static_cast<size_t>(pathSize), "%s", State().presetFileAnswer.c_str());
  return 1;
}

int PlatformReplaceFile(const char* source, const char* target) {
  if (State().replaceFails) return 0;
  // Like MoveFileEx with MOVEFILE_REPLACE_EXISTING, also where the C
  // library's rename does not replace.
  if (std::rename(source, target) == 0) return 1;
  std::remove(target);
  return std::rename(source, target) == 0;
}

int PlatformCopyFile(const char* source, const char* target) {
  FILE* in = std::fopen(source, "rb");
  if (!in) return errno == ENOENT ? kFileCopyNoSource : kFileCopyFailed;
  if (State().copyFails) {
    std::fclose(in);
    return kFileCopyFailed;
  }
  FILE* out = std::fopen(target, "wb");
  int ok = out != nullptr;
  char buffer[4096];
  for (size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    ok = std::fwrite(buffer, 1, n, out) == n;
  if (ok && std::ferror(in)) ok = 0;
  if (out && std::fclose(out) != 0) ok = 0;
  std::fclose(in);
  return ok ? kFileCopied : kFileCopyFailed;
}

int PlatformCreateNewFile(const char* path, FILE** file) {
  *file = nullptr;
#ifdef _WIN32
  const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
#else
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
#endif
  if (fd < 0) return errno == EEXIST ? kNewFileExists : kNewFileFailed;
#ifdef _WIN32
  *file = _fdopen(fd, "w");
  if (!*file) _close(fd);
#else
  *file = fdopen(fd, "w");
  if (!*file) close(fd);
#endif
  if (*file) return kNewFileCreated;
  std::remove(path);
  return kNewFileFailed;
}
