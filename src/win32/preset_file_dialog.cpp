// The common file dialogs for view preset files.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "host/platform_dialogs.h"
#include "host/platform_window.h"
#include "win32/dialog_support.h"

int PlatformPresetFileDialog(WindowHandle owner, int save, const char* initialFolder, char* path, int pathSize) {
  if (path == nullptr || pathSize <= 0) return 0;
  char file[MAX_PATH];
  file[0] = 0;

  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = reinterpret_cast<HWND>(owner);
  ofn.hInstance = ModuleInstance();
  ofn.lpstrFilter = "SightvantagePro View File (*.vpf)\0*.vpf\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = (initialFolder && initialFolder[0]) ? initialFolder : nullptr;
  ofn.lpstrTitle = save ? "Save file" : "Open file";
  ofn.lpstrDefExt = "vpf";
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES | (save ? OFN_OVERWRITEPROMPT : 0);

  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!chosen || file[0] == 0) return 0;
  // A path that does not fit the caller's buffer is not a path to use.
  const size_t length = std::strlen(file);
  if (length >= static_cast<size_t>(pathSize)) return 0;
  std::memcpy(path, file, length + 1);
  return 1;
}
