#include "core/module_menu.h"

#include "core/settings.h"
#include "engine/view_engine.h"
#include "features/camera_steps.h"
#include "sound/effect_sound_set.h"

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
      ToggleFlag(&s->FlyByActive);
      if (s->FlyByActive) s->ApproachActive = 0;
      return {1, kFollowNone};
    case kCmdToggleApproach:
      ToggleFlag(&s->ApproachActive);
      if (s->ApproachActive) s->FlyByActive = 0;
      return {1, kFollowNone};
    case kCmdSetup:
      return {1, kFollowSetupDialog};
    case kCmdInternalView:
      ToggleFlag(&s->InternalViewActive);
      return {1, kFollowNone};
    case kCmdExternalView:
      ToggleFlag(&s->ExternalPilotView);
      if (s->ExternalPilotView) {
        s->InternalViewActive = 1;
        SelectCockpitView(engine);
      }
      return {1, kFollowNone};
    case kCmdTrafficView:
      ToggleTrafficTrackView(s);
      return {1, kFollowNone};
    case kCmdSceneryPadlock:
      ToggleSceneryPadlock(s);
      return {1, kFollowNone};
    case kCmdWheelZoom:
      ToggleFlag(&s->EnableWheelZoom);
      return {1, kFollowNone};
    case kCmdMouseInSpot:
      ToggleFlag(&s->UseMouseInSpot);
      return {1, kFollowNone};
    case kCmdSoundOn:
      ToggleFlag(&s->SoundOn);
      SwitchEffectSounds(s->SoundOn);
      return {1, kFollowNone};
    case kCmdLoadViewConfig:
      return {0, kFollowLoadPresetFile};
    case kCmdSaveViewConfig:
      return {0, kFollowSavePresetFile};
    case kCmdAbout:
      return {1, kFollowAboutDialog};
    case kCmdKeys:
      return {0, kFollowKeysDialog};
    default:
      return {0, kFollowNone};
  }
}
