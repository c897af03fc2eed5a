#include "core/module_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake/module_session.h"
#include "features/approach_view.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "host/host_vars.h"
#include "math/random.h"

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
