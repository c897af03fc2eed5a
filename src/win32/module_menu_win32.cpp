#include "win32/module_menu_win32.h"

#include "core/module_menu.h"
#include "core/module_state.h"

HMENU BuildModuleMenu(HWND mainWindow) {
  HMENU popup = CreatePopupMenu();
  if (!popup) return nullptr;
  for (int i = 0; i < kModuleMenuItemCount; ++i) {
    const ModuleMenuItem& item = kModuleMenuItems[i];
    if (!item.caption) {
      AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (ModuleMenuItemChecked(Module().settings, i) ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuA(popup, flags, static_cast<UINT_PTR>(item.commandId), item.caption);
  }
  HMENU hostMenu = GetSubMenu(GetMenu(mainWindow), kHostMenuPosition);
  if (!hostMenu) {
    // Nothing to own it: do not leak one popup per menu opening.
    DestroyMenu(popup);
    return nullptr;
  }
  AppendMenuA(hostMenu, MF_SEPARATOR, 0, nullptr);
  // From here the popup belongs to the host's menu bar.
  AppendMenuA(hostMenu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), kModuleMenuCaption);
  return popup;
}
