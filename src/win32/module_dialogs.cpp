#include "win32/module_dialogs.h"

#include "core/module_state.h"
#include "features/view_presets.h"
#include "host/platform_dialogs.h"
#include "host/platform_window.h"

void RunMenuFollowUp(MenuFollowUp followUp, HWND owner) {
  const WindowHandle handle = reinterpret_cast<WindowHandle>(owner);
  switch (followUp) {
    case kFollowSetupDialog: PlatformShowSetupDialog(handle); break;
    case kFollowAboutDialog: ShowAboutDialog(owner); break;
    case kFollowKeysDialog: ShowKeysDialog(owner); break;
    case kFollowLoadPresetFile: LoadViewPresetsWithDialog(Module().features); break;
    case kFollowSavePresetFile: SaveViewPresetsWithDialog(Module().features); break;
    case kFollowMotionDialog: MotionDialog(owner); break;
    case kFollowNone:
    default: break;
  }
}
