#include "core/module_menu.h"

#include "features/approach_view.h"
#include "features/feature_toggles.h"
#include "features/fly_by.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "settings/settings.h"

const char kModuleMenuCaption[] = "Sight&vantage 2004";

const ModuleMenuItem kModuleMenuItems[kModuleMenuItemCount] = {
    {"Activate Fly-by", kCmdToggleFlyBy},
    {"Activate Approach View", kCmdToggleApproach},
    {nullptr, 0},
    {"Internal pilot view", kCmdInternalView},
    {"External pilot view", kCmdExternalView},
    {nullptr, 0},
    {"Traffic track view", kCmdTrafficView},
    {"Scenery padlock view", kCmdSceneryPadlock},
    {nullptr, 0},
    {"Enable wheel zoom in VC", kCmdWheelZoom},
    {"Use mouse in Spot view", kCmdMouseInSpot},
    {"Sound on", kCmdSoundOn},
    {nullptr, 0},
    {"Save view config...", kCmdSaveViewConfig},
    {"Load view config...", kCmdLoadViewConfig},
    {nullptr, 0},
    {"Setup...", kCmdSetup},
    {"Keys...", kCmdKeys},
    {"About...", kCmdAbout},
    {nullptr, 0},
    {"Motion and head tracking...", kCmdMotion},
};

int ModuleMenuItemChecked(const Settings& s, int index) {
  if (index < 0 || index >= kModuleMenuItemCount) return 0;
  switch (kModuleMenuItems[index].commandId) {
    case kCmdToggleFlyBy: return s.FlyByActive != 0;
    case kCmdToggleApproach: return s.ApproachActive != 0;
    case kCmdInternalView: return s.InternalViewActive != 0;
    case kCmdExternalView: return s.ExternalPilotView != 0;
    case kCmdTrafficView: return s.TrafficTrackView != 0;
    case kCmdSceneryPadlock: return s.LookAtView != 0;
    case kCmdWheelZoom: return s.EnableWheelZoom != 0;
    case kCmdMouseInSpot: return s.UseMouseInSpot != 0;
    case kCmdSoundOn: return s.SoundOn != 0;
    default: return 0;
  }
}

MenuCommandOutcome RunMenuCommand(Settings* s, ViewEngine* engine, int commandId) {
  switch (commandId) {
    case kCmdToggleFlyBy:
      ToggleFlyBy(s);
      return {1, kFollowNone};
    case kCmdToggleApproach:
      ToggleApproachView(s);
      return {1, kFollowNone};
    case kCmdSetup:
      return {1, kFollowSetupDialog};
    case kCmdInternalView:
      ToggleInternalView(s);
      return {1, kFollowNone};
    case kCmdExternalView:
      ToggleExternalView(s, engine);
      return {1, kFollowNone};
    case kCmdTrafficView:
      ToggleTrafficTrackView(s);
      return {1, kFollowNone};
    case kCmdSceneryPadlock:
      ToggleSceneryPadlock(s);
      return {1, kFollowNone};
    case kCmdWheelZoom:
      ToggleWheelZoom(s);
      return {1, kFollowNone};
    case kCmdMouseInSpot:
      ToggleUseMouseInSpot(s);
      return {1, kFollowNone};
    case kCmdSoundOn:
      ToggleSound(s);
      return {1, kFollowNone};
    case kCmdLoadViewConfig:
      return {0, kFollowLoadPresetFile};
    case kCmdSaveViewConfig:
      return {0, kFollowSavePresetFile};
    case kCmdAbout:
      return {1, kFollowAboutDialog};
    case kCmdKeys:
      return {0, kFollowKeysDialog};
    case kCmdMotion:
      return {0, kFollowMotionDialog};
    default:
      return {0, kFollowNone};
  }
}
