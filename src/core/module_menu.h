// The module's popup menu and the commands behind its items.
#pragma once

struct Settings;
struct ViewEngine;

enum MenuCommandId {
  kCmdToggleFlyBy = 30720,
  kCmdToggleApproach = 30721,
  kCmdSetup = 30722,
  kCmdInternalView = 30723,
  kCmdExternalView = 30724,
  kCmdTrafficView = 30725,
  kCmdSceneryPadlock = 30726,
  kCmdWheelZoom = 30727,
  kCmdMouseInSpot = 30728,
  kCmdSoundOn = 30729,
  kCmdLoadViewConfig = 30730,
  kCmdSaveViewConfig = 30731,
  kCmdAbout = 30733,
  kCmdKeys = 30734,
  // Added after the 19 items: the motion effects' (and head tracking's) dialog.
  kCmdMotion = 30735,
};

struct ModuleMenuItem {
  const char* caption;  // null for a separator
  int commandId;
};

// The 19 items first, in their order; then a separator and the additions.
enum { kBaseMenuItemCount = 19, kModuleMenuItemCount = 21 };
extern const ModuleMenuItem kModuleMenuItems[kModuleMenuItemCount];
extern const char kModuleMenuCaption[];
// Position of the host's top-level menu the popup is appended to.
enum { kHostMenuPosition = 3 };

// 1 when item `index` is shown checked.
int ModuleMenuItemChecked(const Settings& s, int index);

// What the Win32 side still has to do after a command ran.
enum MenuFollowUp {
  kFollowNone,
  kFollowSetupDialog,
  kFollowAboutDialog,
  kFollowKeysDialog,
  kFollowLoadPresetFile,
  kFollowSavePresetFile,
  kFollowMotionDialog,
};

struct MenuCommandOutcome {
  int result;  // nonzero: consumed, the host never sees the command
  MenuFollowUp followUp;
};

// Runs one menu command; identifiers outside the table give {0, none}.
MenuCommandOutcome RunMenuCommand(Settings* s, ViewEngine* engine, int commandId);
