#include "features/approach_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/module_session.h"
#include "host/host_vars.h"
#include "features/fly_by.h"
#include "math/units.h"
#include "settings/settings.h"

namespace {

const GeoPoint kAircraft = {0.8, -0.02, 3000.0};

void SetAircraft(double heightAboveGround, double groundTrack, double vx, double vy, double vz) {
  PutOwnAircraft(kAircraft, heightAboveGround);
  AircraftState& a = Module().aircraft;
  a.groundTrack = groundTrack;
  a.velocityX = vx;
  a.velocityY = vy;
  a.velocityZ = vz;
}

}  // namespace

TEST(ApproachPlacement, PredictsWhereThePathMeetsTheGround) {
  struct Case {
    const char* name;
    double track;
    double vy;
    double viewZ = 0.0;  // ft
  };
  const Case cases[] = {
      {"descending 3 m/s at 60 m/s, tracking north", 0.0, -3.0},
      {"climbing counts alike", 0.0, 3.0},
      {"tracking 30 degrees", 30.0, -3.0},
      {"1000 ft further on: 304.8 m", 0.0, -3.0, 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleSession session;
    SetAircraft(300.0, c.track, 0.0, c.vy, 60.0);
    Module().settings.ApproachViewZ = c.viewZ;
    RunApproachPlacement(Module().features);
    // 300 ft x 20 = 1828.8 m ahead, 25 ft = 7.62 m right.
    const double t = c.track * kDegToRad;
    const double ahead = 1828.8 + c.viewZ * 0.3048;
    const double east = 7.62 * std::cos(t) + ahead * std::sin(t);
    const double north = ahead * std::cos(t) - 7.62 * std::sin(t);
    const Vec3 at = OffsetOf(*ApproachPoint(), kAircraft);
    EXPECT_NEAR(at.x, east, 0.01);
    EXPECT_NEAR(at.z, north, 0.01);
    EXPECT_NEAR(ApproachPoint()->altitude, Module().aircraft.groundAltitude + 10.0, 1e-9);
  }
}

TEST(ApproachPlacement, LeavesThePointAloneWithoutAPrediction) {
  struct Case {
    const char* name;
    GeoPoint point;
    double vy, vz;
  };
  const Case cases[] = {
      {"level flight keeps (0, 0)", {0.0, 0.0, 0.0}, 0.0, 60.0},
      {"no forward speed keeps (0, 0)", {0.0, 0.0, 0.0}, -3.0, 0.0},
      {"standing still keeps (0, 0)", {0.0, 0.0, 0.0}, 0.0, 0.0},
      {"a velocity of NaN keeps (0, 0)", {0.0, 0.0, 0.0}, NAN, 60.0},
      {"a point with a latitude stays", {0.1, 0.0, 5.0}, -3.0, 60.0},
      {"a point with a longitude stays", {0.0, -0.1, 5.0}, -3.0, 60.0},
  };
  for (const Case& c : cases) {
    ModuleSession session;
    *ApproachPoint() = c.point;
    SetAircraft(300.0, 0.0, 0.0, c.vy, c.vz);
    RunApproachPlacement(Module().features);
    EXPECT_EQ(ApproachPoint()->latitude, c.point.latitude) << c.name;
    EXPECT_EQ(ApproachPoint()->longitude, c.point.longitude) << c.name;
    EXPECT_EQ(ApproachPoint()->altitude, c.point.altitude) << c.name;
  }
}

TEST(ApproachView, TogglesExcludeTheFlyBy) {
  ModuleSession session;
  Settings& s = Module().settings;
  ASSERT_EQ(s.FlyByActive, 1);
  ToggleApproachView(&s);
  EXPECT_EQ(s.ApproachActive, 1);
  EXPECT_EQ(s.FlyByActive, 0);
  ToggleFlyBy(&s);
  EXPECT_EQ(s.FlyByActive, 1);
  EXPECT_EQ(s.ApproachActive, 0);
  ToggleFlyBy(&s);
  EXPECT_EQ(s.FlyByActive, 0);
  EXPECT_EQ(s.ApproachActive, 0);
}

// The frame update chooses the camera: the fly-by above the transition
// height, the approach point at or below it.
namespace {

enum Camera { kNoCamera, kFlyByCamera, kApproachCamera };

// A metres value whose feet are exactly the wanted height.
double MetresOfExactFeet(double feet) {
  double m = feet / 3.28084;
  while (m * 3.28084 < feet) m = std::nextafter(m, 1e9);
  while (m * 3.28084 > feet) m = std::nextafter(m, 0.0);
  return m;
}

Camera CameraAfterFrames(double heightFeet) {
  g_fakePanel.values[73] = MetresOfExactFeet(heightFeet);  // ground at 0
  g_fakePanel.values[71] = 0.8 / kDegToRad * 111130.0;
  g_fakePanel.values[551] = 200.0;
  g_fakePanel.values[832] = 120.0;
  InstallFakeTower();
  FakeSetTimeMs(1000);
  RunFrameUpdate();
  FakeSetTimeMs(2000);
  RunFrameUpdate();
  EXPECT_NEAR(Module().aircraft.heightAboveGround, heightFeet, 1e-9);
  const GeoPoint tower = FakeTowerPoint();
  if (tower.latitude == 0.0) return kNoCamera;
  if (std::fabs(tower.latitude - FlyBy().placement.latitude) < 1e-9) return kFlyByCamera;
  if (std::fabs(tower.latitude - ApproachPoint()->latitude) < 1e-9) return kApproachCamera;
  return kNoCamera;
}

}  // namespace

TEST(CameraSelection, ApproachPointOnlyAtOrBelowTheTransitionHeight) {
  struct Case {
    const char* name;
    int flyBy, approach;
    double height;
    Camera camera;
  };
  const Case cases[] = {
      {"approach view at 500 ft: the fly-by runs", 0, 1, 500.0, kFlyByCamera},
      {"approach view just above 200 ft: the fly-by runs", 0, 1, 200.001, kFlyByCamera},
      {"approach view at exactly 200 ft counts as below", 0, 1, 200.0, kApproachCamera},
      {"approach view at 100 ft: the fixed point", 0, 1, 100.0, kApproachCamera},
      {"fly-by alone at 100 ft", 1, 0, 100.0, kFlyByCamera},
      {"neither: the tower stays", 0, 0, 100.0, kNoCamera},
  };
  for (const Case& c : cases) {
    ModuleSession session;
    Module().settings.FlyByActive = c.flyBy;
    Module().settings.ApproachActive = c.approach;
    EXPECT_EQ(CameraAfterFrames(c.height), c.camera) << c.name;
    if (c.height == 200.0) {
      EXPECT_EQ(Module().aircraft.heightAboveGround, 200.0) << "not exact";
    }
  }
}

TEST(CameraSelection, FlyByWinsWhenTheRegistryTurnsBothOn) {
  ModuleSession session;
  FakeRegistrySet(kSettingsKeyPath, "FlyByActive", "1");
  FakeRegistrySet(kSettingsKeyPath, "ApproachActive", "1");
  LoadSettings(&Module().settings, kSettingsKeyPath);
  ASSERT_EQ(Module().settings.FlyByActive, 1);
  ASSERT_EQ(Module().settings.ApproachActive, 1);
  EXPECT_EQ(CameraAfterFrames(100.0), kFlyByCamera);
}

// Aircraft values that are not numbers, or a latitude past a pole: the
// approach camera neither predicts a point nor moves in that frame.
TEST(ApproachView, SkipsFramesWhoseAircraftIsNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double AircraftState::*field;  // null: the speed of variable 832
    double value;
  };
  const Case cases[] = {
      {"latitude NaN", &AircraftState::latitude, nan},
      {"latitude 1e300", &AircraftState::latitude, 1e300},
      {"longitude infinite", &AircraftState::longitude, std::numeric_limits<double>::infinity()},
      {"altitude NaN", &AircraftState::altitude, nan},
      {"pitch NaN", &AircraftState::pitch, nan},
      {"heading NaN", &AircraftState::heading, nan},
      {"ground track NaN", &AircraftState::groundTrack, nan},
      {"speed NaN", nullptr, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleSession session;
    InstallFakeTower();
    SetAircraft(300.0, 0.0, 0.0, -3.0, 60.0);
    HostVarRecord(kVarSpeed)->value = 120.0;
    if (c.field != nullptr) {
      Module().aircraft.*c.field = c.value;
    } else {
      HostVarRecord(kVarSpeed)->value = c.value;
    }
    RunApproachPlacement(Module().features);
    EXPECT_EQ(ApproachPoint()->latitude, 0.0);
    EXPECT_EQ(ApproachPoint()->longitude, 0.0);

    // A point set before: the tower is not moved to it in that frame.
    *ApproachPoint() = {0.8, -0.02, 1000.0};
    ShowApproachPoint(Module().features);
    EXPECT_EQ(FakeTowerPoint().latitude, 0.0);
  }
}
