// The seam's file replacement on real Windows.
#include <windows.h>

#include "host/platform_dialogs.h"

int PlatformReplaceFile(const char* source, const char* target) {
  // A read-only file is the user's word that it stays as it is (Windows
  // refuses the move anyway; Wine does not).
  DWORD attributes = GetFileAttributesA(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return 0;
  return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
}
