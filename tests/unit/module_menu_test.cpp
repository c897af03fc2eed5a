#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/module_menu.h"
#include "settings/settings.h"
#include "engine/view_engine.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"

namespace {

class ModuleMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeReset();
    SetDefaultSettings(&s);
    std::memset(&engine, 0, sizeof engine);
  }
  Settings s;
  ViewEngine engine;
};

TEST_F(ModuleMenuTest, ItemsCaptionsIdsAndSeparators) {
  const char* captions[kModuleMenuItemCount] = {
      "Activate Fly-by", "Activate Approach View", nullptr, "Internal pilot view", "External pilot view",
      nullptr, "Traffic track view", "Scenery padlock view", nullptr, "Enable wheel zoom in VC",
      "Use mouse in Spot view", "Sound on", nullptr, "Save view config...", "Load view config...",
      nullptr, "Setup...", "Keys...", "About...",
      // The additions after the 19.
      nullptr, "Motion and head tracking..."};
  int ids[kModuleMenuItemCount] = {30720, 30721, 0, 30723, 30724, 0, 30725, 30726, 0, 30727,
                                   30728, 30729, 0, 30731, 30730, 0, 30722, 30734, 30733,
                                   0,     30735};
  for (int i = 0; i < kModuleMenuItemCount; ++i) {
    if (captions[i]) {
      EXPECT_STREQ(captions[i], kModuleMenuItems[i].caption) << i;
    } else {
      EXPECT_EQ(nullptr, kModuleMenuItems[i].caption) << i;
    }
    EXPECT_EQ(ids[i], kModuleMenuItems[i].commandId) << i;
  }
  EXPECT_STREQ("Sight&vantage 2004", kModuleMenuCaption);
}

TEST_F(ModuleMenuTest, ChecksFollowTheSettings) {
  // Defaults: fly-by, wheel zoom and sound on.
  int expected[kModuleMenuItemCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < kModuleMenuItemCount; ++i) EXPECT_EQ(expected[i], ModuleMenuItemChecked(s, i)) << i;
  s.FlyByActive = 0;
  s.ApproachActive = 1;
  s.InternalViewActive = 1;
  s.ExternalPilotView = 1;
  s.TrafficTrackView = 1;
  s.LookAtView = 1;
  s.UseMouseInSpot = 1;
  int after[kModuleMenuItemCount] = {0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < kModuleMenuItemCount; ++i) EXPECT_EQ(after[i], ModuleMenuItemChecked(s, i)) << i;
  // One before and one past the table: nothing, and nothing read outside it.
  for (int i : {-1, int{kModuleMenuItemCount}, kModuleMenuItemCount + 1}) EXPECT_EQ(0, ModuleMenuItemChecked(s, i)) << i;
}

TEST_F(ModuleMenuTest, FlyByAndApproachAreExclusive) {
  s.FlyByActive = 0;
  s.ApproachActive = 1;
  EXPECT_EQ(1, RunMenuCommand(&s, &engine, kCmdToggleFlyBy).result);
  EXPECT_EQ(1, s.FlyByActive);
  EXPECT_EQ(0, s.ApproachActive);
  RunMenuCommand(&s, &engine, kCmdToggleFlyBy);
  EXPECT_EQ(0, s.FlyByActive);
  EXPECT_EQ(0, s.ApproachActive);
  RunMenuCommand(&s, &engine, kCmdToggleFlyBy);
  RunMenuCommand(&s, &engine, kCmdToggleApproach);
  EXPECT_EQ(0, s.FlyByActive);
  EXPECT_EQ(1, s.ApproachActive);
}

TEST_F(ModuleMenuTest, ResultsAndFollowUpsOfEveryCommand) {
  struct Case {
    int id;
    int result;
    MenuFollowUp followUp;
  } cases[] = {
      {30720, 1, kFollowNone},           {30721, 1, kFollowNone},         {30722, 1, kFollowSetupDialog},
      {30723, 1, kFollowNone},           {30724, 1, kFollowNone},         {30725, 1, kFollowNone},
      {30726, 1, kFollowNone},           {30727, 1, kFollowNone},         {30728, 1, kFollowNone},
      {30729, 1, kFollowNone},           {30730, 0, kFollowLoadPresetFile}, {30731, 0, kFollowSavePresetFile},
      {30732, 0, kFollowNone},           {30733, 1, kFollowAboutDialog},  {30734, 0, kFollowKeysDialog},
      // The addition after the 19: the motion dialog, result 0 like "Keys...".
      {30735, 0, kFollowMotionDialog},   {30736, 0, kFollowNone},         {0, 0, kFollowNone},
  };
  for (const Case& c : cases) {
    MenuCommandOutcome o = RunMenuCommand(&s, &engine, c.id);
    EXPECT_EQ(c.result, o.result) << c.id;
    EXPECT_EQ(c.followUp, o.followUp) << c.id;
  }
}

TEST_F(ModuleMenuTest, TogglesFlipTheirFields) {
  struct Case {
    int id;
    int Settings::*field;
  } cases[] = {
      {kCmdInternalView, &Settings::InternalViewActive}, {kCmdWheelZoom, &Settings::EnableWheelZoom},
      {kCmdMouseInSpot, &Settings::UseMouseInSpot},      {kCmdSoundOn, &Settings::SoundOn},
  };
  for (const Case& c : cases) {
    int before = s.*c.field;
    RunMenuCommand(&s, &engine, c.id);
    EXPECT_EQ(1 - before, s.*c.field) << c.id;
    RunMenuCommand(&s, &engine, c.id);
    EXPECT_EQ(before, s.*c.field) << c.id;
  }
}

TEST_F(ModuleMenuTest, AnyIntegerFromTheRegistryTogglesAsOneMinusIt) {
  // The registry can hold any number for a flag; 2 toggles to -1, and the
  // extremes do not overflow.
  const int values[] = {2, -1, INT32_MIN, INT32_MAX};
  for (int v : values) {
    s.InternalViewActive = v;
    RunMenuCommand(&s, &engine, kCmdInternalView);
    EXPECT_EQ(static_cast<int>(1u - static_cast<unsigned>(v)), s.InternalViewActive) << v;
    RunMenuCommand(&s, &engine, kCmdInternalView);
    EXPECT_EQ(v, s.InternalViewActive) << v;
  }
}

TEST_F(ModuleMenuTest, TrafficViewAndPadlockExcludeEachOther) {
  RunMenuCommand(&s, &engine, kCmdTrafficView);
  EXPECT_EQ(1, s.TrafficTrackView);
  RunMenuCommand(&s, &engine, kCmdSceneryPadlock);
  EXPECT_EQ(1, s.LookAtView);
  EXPECT_EQ(0, s.TrafficTrackView);
  RunMenuCommand(&s, &engine, kCmdTrafficView);
  EXPECT_EQ(1, s.TrafficTrackView);
  EXPECT_EQ(0, s.LookAtView);
}

TEST_F(ModuleMenuTest, ExternalViewTurnsInternalOnAndSelectsTheCockpitView) {
  // One window in layout mode 3 showing a spot view.
  HostAddress manager = 0;
  HostAddress view = InstallFakeView(4, &manager);
  engine.host.viewManager = manager;
  engine.host.viewLayoutModeAddress = 0x47D0BC;

  EXPECT_EQ(1, RunMenuCommand(&s, &engine, kCmdExternalView).result);
  EXPECT_EQ(1, s.ExternalPilotView);
  EXPECT_EQ(1, s.InternalViewActive);
  EXPECT_EQ(2, FakeHostGet<int32_t>(view + 0x20));

  // Switching it off leaves the internal view functions as they are.
  RunMenuCommand(&s, &engine, kCmdExternalView);
  EXPECT_EQ(0, s.ExternalPilotView);
  EXPECT_EQ(1, s.InternalViewActive);
}

}  // namespace
