// The seam's file replacement on real Windows.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "host/platform_dialogs.h"

int PlatformReplaceFile(const char* source, const char* target) {
  // A read-only file is the user's word that it stays as it is (Windows
  // refuses the move anyway; Wine does not).
  DWORD attributes = GetFileAttributesA(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return 0;
  return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
}

int PlatformCopyFile(const char* source, const char* target) {
  // A read-only target is the user's (Windows refuses to copy over it; Wine
  // does not).
  const DWORD old = GetFileAttributesA(target);
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY)) {
    return GetFileAttributesA(source) == INVALID_FILE_ATTRIBUTES ? kFileCopyNoSource : kFileCopyFailed;
  }
  if (CopyFileA(source, target, FALSE)) {
    // The copy takes the source's attributes; a read-only copy could never
    // be replaced by the next one.
    DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesA(target, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return kFileCopied;
  }
  const DWORD error = GetLastError();
  if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
      GetFileAttributesA(source) == INVALID_FILE_ATTRIBUTES)
    return kFileCopyNoSource;
  return kFileCopyFailed;
}

int PlatformCreateNewFile(const char* path, FILE** file) {
  *file = nullptr;
  const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    // A folder of that name may be refused rather than reported as there.
    if (errno == EEXIST || GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return kNewFileExists;
    return kNewFileFailed;
  }
  *file = _fdopen(fd, "w");
  if (*file) return kNewFileCreated;
  _close(fd);
  std::remove(path);
  return kNewFileFailed;
}
