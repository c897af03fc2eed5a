#include "features/command_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/fake_platform.h"
#include "fake/module_session.h"
#include "features/aircraft_position.h"
#include "features/approach_view.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "features/view_presets.h"
#include "settings/settings.h"

namespace {

// A binding record as the input processing hands it over: the command name
// at its start, more of the record after it.
int RunCommand(const char* name) {
  char record[64];
  std::memset(record, 0x5A, sizeof record);
  std::snprintf(record, 40, "%s", name);
  return CommandHandler(0, 0, reinterpret_cast<const KeyBinding*>(record));
}

}  // namespace

TEST(CommandHandler, TogglesTheirSettings) {
  struct Case {
    const char* text;
    int Settings::*flag;
  };
  const Case cases[] = {
      {"ToggleFlyBy", &Settings::FlyByActive},
      {"ToggleHeadLatency", &Settings::ViewTurbOn},
      {"ToggleGroundTurbulence", &Settings::GroundTurbOn},
      {"ToggleBuffeting", &Settings::BuffetTurbOn},
      {"ToggleInternalView", &Settings::InternalViewActive},
      {"ToggleApproachView", &Settings::ApproachActive},
      {"ToggleWheelZoom", &Settings::EnableWheelZoom},
      {"ToggleUseMouseInSpot", &Settings::UseMouseInSpot},
      {"ToggleTrafficView", &Settings::TrafficTrackView},
      {"ToggleTrafficLock", &Settings::TrafficLock},
      {"ToggleLookAtView", &Settings::LookAtView},
      // Added after the 50.
      {"ToggleMotionEffects", &Settings::MotionEffectsOn},
      {"ToggleHeadTracker", &Settings::HeadTrackerOn},
  };
  for (const Case& c : cases) {
    ModuleSession session;
    Settings& s = Module().settings;
    const int before = s.*c.flag;
    EXPECT_EQ(RunCommand(c.text), 1) << c.text;
    EXPECT_EQ(s.*c.flag, 1 - before) << c.text;
    EXPECT_EQ(RunCommand(c.text), 1) << c.text;
    EXPECT_EQ(s.*c.flag, before) << c.text;
  }
}

TEST(CommandHandler, CentreAndHoldReachTheHeadTracker) {
  ModuleSession session;
  HeadTrackerState& t = Module().engine.tracker;
  t.havePose = 1;
  t.phase = kTrackerFollowing;
  t.raw[kHeadHeading] = 12.0;
  t.out[kHeadHeading] = 12.0;
  EXPECT_EQ(RunCommand("CenterHeadTracker"), 1);
  EXPECT_EQ(t.centre[kHeadHeading], 12.0);
  EXPECT_EQ(t.phase, kTrackerEasingIn);  // onto the new centre without a jump
  EXPECT_EQ(RunCommand("HoldHeadTracker"), 1);
  EXPECT_EQ(t.hold, 1);
  EXPECT_EQ(t.held[kHeadHeading], 12.0);
  EXPECT_EQ(RunCommand("HoldHeadTracker"), 1);  // the key's release, with the double action
  EXPECT_EQ(t.hold, 0);
}

TEST(CommandHandler, FlyByAndApproachViewExcludeEachOther) {
  ModuleSession session;
  Settings& s = Module().settings;
  s.FlyByActive = 0;
  s.ApproachActive = 1;
  EXPECT_EQ(RunCommand("ToggleFlyBy"), 1);
  EXPECT_EQ(s.FlyByActive, 1);
  EXPECT_EQ(s.ApproachActive, 0);
  EXPECT_EQ(RunCommand("ToggleFlyBy"), 1);
  EXPECT_EQ(s.FlyByActive, 0);
  EXPECT_EQ(s.ApproachActive, 0);
  EXPECT_EQ(RunCommand("ToggleApproachView"), 1);
  RunCommand("ToggleFlyBy");
  EXPECT_EQ(s.ApproachActive, 0);
}

TEST(CommandHandler, ExternalViewSwitchesTheInternalViewFunctionsOn) {
  ModuleSession session;
  EXPECT_EQ(RunCommand("ToggleExternalView"), 1);
  EXPECT_EQ(Module().settings.ExternalPilotView, 1);
  EXPECT_EQ(Module().settings.InternalViewActive, 1);
}

TEST(CommandHandler, NamesMatchAnywhereAndTheFirstInOrderWins) {
  struct Case {
    const char* text;
    int result;
    int flyBy, traffic, slot9Kind;
  };
  const Case cases[] = {
      {"xxToggleFlyByxx", 1, 0, 0, -1},
      {"ToggleTrafficViewToggleFlyBy", 1, 0, 0, -1},  // the fly-by comes first in order
      {"ToggleTrafficView", 1, 1, 1, -1},
      {"SetCockpitViewA", 1, 1, 0, 0},              // stored, not recalled
      {"togglefly", 0, 1, 0, -1},                   // case counts
      {"", 0, 1, 0, -1},
      {"Unknown", 0, 1, 0, -1},
  };
  for (const Case& c : cases) {
    ModuleSession session;
    Module().settings.InternalViewActive = 1;
    Module().engine.cockpit.eyeTarget = {1.0, 1.0, 1.0};
    *ViewPresetSlot(9) = {3, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0.0};
    EXPECT_EQ(RunCommand(c.text), c.result) << c.text;
    EXPECT_EQ(Module().settings.FlyByActive, c.flyBy) << c.text;
    EXPECT_EQ(Module().settings.TrafficTrackView, c.traffic) << c.text;
    if (c.slot9Kind >= 0) {
      EXPECT_EQ(ViewPresetSlot(9)->kind, c.slot9Kind) << c.text;
    }
  }
}

TEST(CommandHandler, PresetCommandsNeedTheInternalViewFunctions) {
  struct Case {
    const char* text;
    int internal;
    int result;
  };
  const Case cases[] = {
      {"SetCockpitView2", 0, 0}, {"SetCockpitView2", 1, 1}, {"CockpitView2", 0, 0},
      {"CockpitView2", 1, 1},    {"CockpitView", 1, 1},
  };
  for (const Case& c : cases) {
    ModuleSession session;
    Module().settings.InternalViewActive = c.internal;
    EXPECT_EQ(RunCommand(c.text), c.result) << c.text << " " << c.internal;
  }

  ModuleSession session;
  Module().settings.InternalViewActive = 1;
  Module().engine.cockpit.eyeTarget = {1.0, 2.0, 3.0};
  Module().engine.cockpit.zoomTarget = 1.0;
  EXPECT_EQ(RunCommand("SetCockpitView"), 1);  // no digit: slot 0
  EXPECT_EQ(ViewPresetSlot(0)->position.y, 2.0);
  Module().engine.cockpit.eyeTarget = {0.0, 0.0, 0.0};
  EXPECT_EQ(RunCommand("CockpitView0"), 1);
  EXPECT_EQ(Module().engine.cockpit.eyeTarget.y, 2.0);
}

TEST(CommandHandler, DialogsAreOwnedByTheMainWindowAndReportNotHandled) {
  ModuleSession session;
  Module().hostMainWindow = 4242;
  std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", "C:\\FS9");
  EXPECT_EQ(RunCommand("Setup"), 0);
  EXPECT_EQ(RunCommand("LoadPreset"), 0);
  const std::vector<std::string> expected = {"setup 4242", "open 4242 C:\\FS9"};
  EXPECT_EQ(FakeDialogLog(), expected);
}

TEST(CommandHandler, TrafficIndexCommands) {
  ModuleSession session;
  EXPECT_EQ(RunCommand("NextTraffic"), 1);
  EXPECT_EQ(RunCommand("NextTraffic"), 1);
  EXPECT_EQ(TrafficTrackIndex(), 2);
  EXPECT_EQ(RunCommand("NearestTraffic"), 1);
  EXPECT_EQ(TrafficTrackIndex(), 0);
}

TEST(CommandHandler, GroundPicksSetThePadlockAndTheApproachPoints) {
  struct Case {
    const char* name;
    int internal;
    int cy;  // 300: the centre, 0: above the horizon
    int picked;
  };
  const Case cases[] = {
      {"a pick below the horizon", 1, 300, 1},
      {"a pick above the horizon changes nothing", 1, 0, 0},
      {"internal view functions off: handled, nothing picked", 0, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleSession session;
    Settings& s = Module().settings;
    s.InternalViewActive = c.internal;
    PutOwnAircraft({0.8, -0.02, 1100.0}, 100.0);
    Module().engine.viewCopy.viewType = 2;
    Module().engine.cockpit.zoom = 1.0;
    Module().engine.cockpit.look = {10.0, 0.0, 0.0};
    FakeSetClientSize(800, 600);
    FakeSetClientCursor(400, c.cy);
    const GeoPoint before = {0.5, -0.5, 123.0};
    *ApproachPoint() = before;
    *SceneryPadlockPoint() = before;

    EXPECT_EQ(RunCommand("SetLookAtView"), 1);
    EXPECT_EQ(RunCommand("SetApproachPosition"), 1);
    if (c.picked) {
      EXPECT_NEAR(OffsetOf(*SceneryPadlockPoint(), AircraftPosition(Module().aircraft)).z, 172.9, 0.1);
      EXPECT_EQ(SceneryPadlockPoint()->altitude, 1000.0);
      EXPECT_EQ(ApproachPoint()->latitude, SceneryPadlockPoint()->latitude);
      EXPECT_EQ(ApproachPoint()->altitude, 1000.0 + s.ApproachViewY);
    } else {
      EXPECT_EQ(SceneryPadlockPoint()->latitude, before.latitude);
      EXPECT_EQ(ApproachPoint()->latitude, before.latitude);
      EXPECT_EQ(ApproachPoint()->altitude, before.altitude);
    }
  }
}

TEST(CommandHandler, RunsThroughTheEnginesCallback) {
  ModuleSession session;
  FakeSetTimeMs(1000);
  RunFrameUpdate();
  FakeSetTimeMs(2000);
  RunFrameUpdate();
  CommandCallback callback = Module().engine.input.commandCallback;
  ASSERT_NE(callback, nullptr);
  char record[40] = "ToggleTrafficView";
  EXPECT_EQ(callback(0, 0, reinterpret_cast<const KeyBinding*>(record)), 1);
  EXPECT_EQ(Module().settings.TrafficTrackView, 1);
  EXPECT_EQ(callback(7, 9, nullptr), 0);
}
