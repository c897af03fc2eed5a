// The input subsystem's seam functions that are not about devices.
#include <windows.h>

#include "host/platform.h"

int PlatformReplaceFile(const char* source, const char* target) {
  // A read-only file is the user's word that it stays as it is (Windows
  // refuses the move anyway; Wine does not).
  DWORD attributes = GetFileAttributesA(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return 0;
  return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
}

void PlatformPostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  PostMessageA(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}
