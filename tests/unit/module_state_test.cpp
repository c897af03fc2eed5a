#include "core/module_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <string>

#include "engine/traffic_list.h"
#include "fake/camera_scene.h"
#include "fake/module_session.h"
#include "features/approach_view.h"
#include "features/fly_by.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "features/view_presets.h"
#include "host/host_records.h"
#include "host/host_vars.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "math/random.h"
#include "sound/effect_sound_set.h"

namespace {
template <typename T>
std::string BytesOf(const T& record) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
  return std::string(p, p + sizeof record);
}
}  // namespace

// Start-up, tests and benchmarks all begin from this one reset: whatever a
// previous life of the module left behind is gone.
TEST(ModuleState, ResetClearsEveryRecordAndFeatureAndSetsTheDefaults) {
  ModuleSession session;
  ModuleState& m = Module();
  m.settings.FlyByActive = 0;
  m.settings.TrafficTrackView = 1;
  m.settings.TrafficLock = 1;
  m.settings.LookAtView = 1;
  m.clock.runTime = 99.0;
  m.clock.approachSeeded = 1;
  m.aircraft.altitude = 1000.0;
  m.tower.altitude = 0x1234;
  m.engine.cockpit.zoom = 3.0;
  m.engine.walker.walkActive = 1;
  m.hostRootDir[0] = 'C';
  m.hostMainWindow = 42;
  *ApproachPoint() = GeoPoint{0.5, 0.25, 300.0};
  *SceneryPadlockPoint() = GeoPoint{0.4, 0.2, 100.0};
  HostVarRecord(kVarHeading)->value = 123.0;
  NextTraffic();
  NextTraffic();
  NextRandom();

  ResetModuleState();

  Settings defaults;
  SetDefaultSettings(&defaults);
  EXPECT_EQ(0, std::memcmp(&defaults, &m.settings, sizeof defaults));
  EXPECT_EQ(0.0, m.clock.runTime);
  EXPECT_EQ(0, m.clock.approachSeeded);
  EXPECT_EQ(0.0, m.aircraft.altitude);
  EXPECT_EQ(0u, m.tower.altitude);
  EXPECT_EQ(0.0, m.engine.cockpit.zoom);
  EXPECT_EQ(0, m.engine.walker.walkActive);
  EXPECT_EQ(0, m.hostRootDir[0]);
  EXPECT_EQ(0u, m.hostMainWindow);
  const GeoPoint zero = {0.0, 0.0, 0.0};
  EXPECT_EQ(0, std::memcmp(&zero, ApproachPoint(), sizeof zero));
  EXPECT_EQ(0, std::memcmp(&zero, SceneryPadlockPoint(), sizeof zero));
  EXPECT_EQ(0, TrafficTrackIndex());
  EXPECT_STREQ("", TrafficLockedName());
  EXPECT_EQ(0.0, HostVarValue(kVarHeading));
  EXPECT_EQ(86, HostVarRecord(kVarHeading)->id);
  // The sequence starts again from its load state 1.
  EXPECT_EQ(41, NextRandom());
  // The features see the module's own records.
  EXPECT_EQ(&m.settings, m.features.settings);
  EXPECT_EQ(&m.engine, m.features.engine);
  EXPECT_EQ(&m.aircraft, m.features.aircraft);
  EXPECT_EQ(&m.tower, m.features.tower);
  EXPECT_EQ(&m.hostMainWindow, m.features.mainWindow);
}

// Each piece of state the module keeps outside its record: made dirty, then
// the reset must give what a fresh module shows.
TEST(ModuleState, ResetPutsEachPieceBackAsAFreshModuleHasIt) {
  struct Case {
    const char* what;
    void (*dirty)();
    std::string (*observe)();
  };
  static TrafficItem items[4];
  const Case cases[] = {
      {"fly-by",
       [] {
         Module().settings.FlyByDuration = 7;
         RunFlyByStep(Module().features, 0.5f);
       },
       [] { return BytesOf(FlyBy()); }},
      {"approach point", [] { *ApproachPoint() = GeoPoint{0.5, 0.25, 300.0}; },
       [] { return BytesOf(*ApproachPoint()); }},
      {"traffic index", [] { NextTraffic(); },
       [] { return std::to_string(TrafficTrackIndex()) + TrafficLockedName(); }},
      {"padlock point", [] { *SceneryPadlockPoint() = GeoPoint{0.4, 0.2, 100.0}; },
       [] { return BytesOf(*SceneryPadlockPoint()); }},
      {"presets", [] { ViewPresetSlot(9)->zoom = 2.0; },
       [] {
         std::string all;
         for (int n = 0; n < kViewPresetCount; ++n) all += BytesOf(*ViewPresetSlot(n));
         return all + PresetDir(Module().features);
       }},
      {"joysticks",
       [] {
         FakeSetJoysticks(2);
         OpenJoysticks();
       },
       [] { return std::to_string(JoystickCount()); }},
      {"joysticks held by the capture dialog", [] { SetJoystickCaptureOpen(1); },
       [] { return std::to_string(JoystickCaptureOpen()); }},
      // The first read after a reset only connects to the container.
      {"traffic list",
       [] {
         InstallFakeTraffic(4);
         FakeTrafficSet(0, GeoPoint{0.8, -2.1, 1000.0}, "Cessna");
         FakeTrafficSetCount(1);
         ConnectTrafficList();
       },
       [] { return std::to_string(ReadTrafficList(items, 4)); }},
      {"sound set",
       [] {
         std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", "C:\\FS9");
         FakeSoundInstallFiles("C:\\FS9");
         UpdateEffectSounds();
       },
       [] {
         return std::to_string(EffectSoundDeviceOpen()) + std::to_string(EffectSoundListener()) +
                BytesOf(*EffectSoundSlot(EffectSoundId::Walk));
       }},
      {"key bindings",
       [] {
         KeyBinding b{};
         std::snprintf(b.name, sizeof b.name, "%s", "ToggleFlyBy");
         b.code = 70;
         AddKeyBinding(ModuleKeyBindings(), b);
       },
       [] { return BytesOf(*ModuleKeyBindings()); }},
      {"host variables", [] { HostVarRecord(kVarSpeed)->value = 120.0; },
       [] { return BytesOf(*HostVarRecord(kVarSpeed)); }},
      {"random sequence", [] { NextRandom(); }, [] { return std::to_string(NextRandom()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleSession session;
    const std::string fresh = c.observe();
    c.dirty();
    ASSERT_NE(fresh, c.observe()) << "the case does not make its piece dirty";
    ResetModuleState();
    EXPECT_EQ(fresh, c.observe());
  }
}
