#include "win32/module_dialogs.h"

// The setup, about and key dialogs and the preset file dialogs arrive with
// their own features; until then their commands only report their result.
void RunMenuFollowUp(MenuFollowUp followUp, HWND owner) {
  (void)owner;
  switch (followUp) {
    case kFollowSetupDialog:
    case kFollowAboutDialog:
    case kFollowKeysDialog:
    case kFollowLoadPresetFile:
    case kFollowSavePresetFile:
    case kFollowNone:
      break;
  }
}
