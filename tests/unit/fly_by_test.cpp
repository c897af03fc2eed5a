#include "features/fly_by.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/module_session.h"
#include "features/aircraft_position.h"
#include "host/host_vars.h"
#include "math/geodesy.h"
#include "math/random.h"
#include "math/units.h"

namespace {

const GeoPoint kStart = {0.8, -0.02, 3000.0};

// The module on a fresh fake host with a known tower block and an aircraft
// flying north, level, at 120 kt.
struct FlyByScene {
  ModuleSession session;
  FlyByScene() {
    InstallFakeTower();
    PutOwnAircraft(kStart, 2000.0);
    AircraftState& a = Module().aircraft;
    a.heading = 0.0;
    a.groundTrack = 0.0;
    HostVarRecord(kVarSpeed)->value = 120.0;
  }
  void Step(float dt) { RunFlyByStep(Module().features, dt); }
  // The placement in the aircraft's local frame (east, up, north).
  Vec3 Placement() const { return OffsetOf(FlyBy().placement, kStart); }
};

// The generator state whose next value is wanted.
uint32_t StateBefore(int wanted) {
  // Inverse of 214013 modulo 2^32 by Newton's iteration.
  uint32_t inverse = 214013u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  const uint32_t next = static_cast<uint32_t>(wanted) << 16;
  return (next - 2531011u) * inverse;
}

}  // namespace

TEST(FlyBy, PlacementFromTheDefaults) {
  struct Case {
    const char* name;
    double speed;       // host variable 832
    double pitch;       // degrees, positive down
    int placement;
    double distance;
    double east, north, climb;  // metres from the aircraft
    int duration = 10;          // s
  };
  const double d = 308.6666666666667;
  const double right = d * std::sin(15.0 * kDegToRad);  // 79.9
  const double ahead = d * std::cos(15.0 * kDegToRad);  // 298.2
  const Case cases[] = {
      {"120 kt: 79.9 m right and 298.2 m ahead", 120.0, 0.0, 0, d, right, ahead, 0.0},
      {"2 kt: raised to the 50 ft minimum", 2.0, 0.0, 0, 15.24, 15.24 * std::sin(15.0 * kDegToRad),
       15.24 * std::cos(15.0 * kDegToRad), 0.0},
      {"placement 1 is on the left", 120.0, 0.0, 1, d, -right, ahead, 0.0},
      {"placement 3 at first keeps side 0: straight ahead", 120.0, 0.0, 3, d, 0.0, ahead, 0.0},
      {"nose up 10: along the pitched path", 120.0, -10.0, 0, d, right, ahead * std::cos(10.0 * kDegToRad),
       ahead * std::sin(10.0 * kDegToRad)},
      {"a 20 s period: twice as far", 120.0, 0.0, 0, 2 * d, 2 * right, 2 * ahead, 0.0, 20},
  };
  ASSERT_NEAR(right, 79.9, 0.05);
  ASSERT_NEAR(ahead, 298.2, 0.06);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlyByScene scene;
    HostVarRecord(kVarSpeed)->value = c.speed;
    Module().aircraft.pitch = c.pitch;
    Module().settings.FlyByCameraPlacement = c.placement;
    Module().settings.FlyByDuration = c.duration;
    scene.Step(0.02f);
    EXPECT_NEAR(FlyBy().distance, c.distance, 1e-9);
    const Vec3 at = scene.Placement();
    EXPECT_NEAR(at.x, c.east, 0.01);
    EXPECT_NEAR(at.z, c.north, 0.01);
    // Half the climb of the offset is added to the aircraft's altitude.
    EXPECT_NEAR(FlyBy().placement.altitude, kStart.altitude + c.climb * 0.5 * kFeetPerMetre, 0.01);
    EXPECT_EQ(FlyBy().placementHeading, 0.0);
    // The tower camera stands there (whole metres in height).
    const GeoPoint tower = FakeTowerPoint();
    EXPECT_NEAR(tower.latitude, FlyBy().placement.latitude, 1e-9);
    EXPECT_NEAR(tower.longitude, FlyBy().placement.longitude, 1e-9);
    EXPECT_NEAR(tower.altitude, FlyBy().placement.altitude, 3.3);
  }
}

TEST(FlyBy, GroundTrackTurnsTheOffsetAndAltitudeSettingLiftsIt) {
  FlyByScene scene;
  Module().aircraft.groundTrack = 90.0;  // flying east: right of the path is south
  Module().settings.FlyByRelAltitude = 100;
  scene.Step(0.02f);
  const Vec3 at = scene.Placement();
  EXPECT_NEAR(at.x, 308.6666666666667 * std::cos(15.0 * kDegToRad), 0.01);
  EXPECT_NEAR(at.z, -308.6666666666667 * std::sin(15.0 * kDegToRad), 0.01);
  EXPECT_NEAR(FlyBy().placement.altitude, kStart.altitude + 100.0, 1e-9);
}

TEST(FlyBy, RandomSideSplitsAt16384) {
  struct Case {
    int value;
    int side;
  };
  const Case cases[] = {{0, -1}, {16384, -1}, {16385, 1}, {32767, 1}};
  for (const Case& c : cases) {
    FlyByScene scene;
    Module().settings.FlyByCameraPlacement = 2;
    SetRandomState(StateBefore(c.value));
    scene.Step(0.02f);
    EXPECT_EQ(FlyBy().side, c.side) << c.value;
  }
}

TEST(FlyBy, UnknownPlacementKeepsTheSideChosenBefore) {
  FlyByScene scene;
  Module().settings.FlyByCameraPlacement = 1;
  scene.Step(0.02f);
  ASSERT_EQ(FlyBy().side, -1);
  Module().settings.FlyByCameraPlacement = 7;
  Module().engine.inCockpit = 1;  // places again at once
  scene.Step(0.02f);
  EXPECT_EQ(FlyBy().side, -1);
}

TEST(FlyBy, PlacesEveryDurationOutsideTheCockpitAndEveryFrameInIt) {
  struct Case {
    const char* name;
    int inCockpit;
    float dt;
    int frames;
    int placements;
    int duration = 10;  // s
  };
  const Case cases[] = {
      // Countdown 10 after the first placement; the 21st step of 0.5 s goes below 0.
      {"outside: one placement per 10.5 s of 0.5 s frames", 0, 0.5f, 43, 3},
      // The 20th step reaches 0 exactly, which is not below it.
      {"outside: 42 frames hold two placements", 0, 0.5f, 42, 2},
      {"a 4 s period: one placement per 4.5 s", 0, 0.5f, 43, 5, 4},
      {"in the cockpit: every frame", 1, 0.5f, 43, 43},
      {"in the cockpit with tiny frames", 1, 0.001f, 10, 10},
  };
  for (const Case& c : cases) {
    FlyByScene scene;
    Module().engine.inCockpit = c.inCockpit;
    Module().settings.FlyByDuration = c.duration;
    int placements = 0;
    for (int i = 0; i < c.frames; ++i) {
      // The aircraft moves north a little each frame, so each placement differs.
      Module().aircraft.latitude += 1e-6;
      const double before = FlyBy().placement.latitude;
      scene.Step(c.dt);
      if (FlyBy().placement.latitude != before) ++placements;
    }
    EXPECT_EQ(placements, c.placements) << c.name;
  }
}

TEST(FlyBy, SwitchingOffLeavesTheTowerWhereItWas) {
  FlyByScene scene;
  // A period of 0: a running fly-by would place anew in every frame.
  Module().settings.FlyByDuration = 0;
  scene.Step(0.02f);
  const GeoPoint before = FakeTowerPoint();
  ToggleFlyBy(&Module().settings);  // on by default: now off
  EXPECT_EQ(Module().settings.FlyByActive, 0);
  // Frames go on (the frame's aircraft is elsewhere: the panel is empty).
  for (uint32_t ms = 1000; ms <= 4000; ms += 1000) {
    FakeSetTimeMs(ms);
    RunFrameUpdate();
  }
  const GeoPoint after = FakeTowerPoint();
  EXPECT_EQ(after.latitude, before.latitude);
  EXPECT_EQ(after.longitude, before.longitude);
}

TEST(FlyBy, TravellingCameraStandsOnThePathAndSlidesAsideNearTheAircraft) {
  struct Case {
    const char* name;
    double fromCamera;  // metres the aircraft is short of the placement point
    double east, north;  // the tower from the placement point, metres
    double heading = 0.0;  // the aircraft's, at the placement
    int minDistance = 50;  // ft
  };
  const Case cases[] = {
      {"5 m from the camera with the 50 ft minimum", 5.0, 10.24, 0.0},
      {"at the camera: the whole minimum", 0.0, 15.24, 0.0},
      {"farther than the minimum: no shift", 100.0, 0.0, 0.0},
      // The shift turns with the heading at the placement, not the track.
      {"heading 90 on a northbound track: south", 0.0, 0.0, -15.24, 90.0},
      {"a negative minimum shifts by its magnitude", 5.0, 10.24, 0.0, 0.0, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlyByScene scene;
    Module().settings.FlyByTravelling = 1;
    Module().settings.FlyByMinDistance = c.minDistance;
    Module().aircraft.heading = c.heading;
    scene.Step(0.02f);
    // On the flight path, as far ahead as an untravelled camera.
    const Vec3 at = scene.Placement();
    EXPECT_NEAR(at.x, 0.0, 1e-6);
    EXPECT_NEAR(at.z, 308.6666666666667 * std::cos(15.0 * kDegToRad), 0.01);

    // The aircraft flies on to the given distance short of the camera.
    const GeoPoint now = PointFrom(kStart, 0.0, at.z - c.fromCamera, kStart.altitude);
    Module().aircraft.latitude = now.latitude;
    Module().aircraft.longitude = now.longitude;
    Module().aircraft.altitude = kStart.altitude + 500.0;  // climbing: the camera keeps its height
    scene.Step(0.02f);
    const Vec3 tower = OffsetOf(FakeTowerPoint(), FlyBy().placement);
    EXPECT_NEAR(tower.x, c.east, 0.01);  // to the right: east of a northbound path
    EXPECT_NEAR(tower.z, c.north, 0.01);
    EXPECT_NEAR(FakeTowerPoint().altitude, FlyBy().placement.altitude, 3.3);  // whole metres
  }
}

TEST(FlyBy, AChangedDurationPlacesAnewInTheNextStep) {
  struct Case {
    const char* name;
    int first;    // FlyByDuration of the running countdown, s
    int changed;  // FlyByDuration before the next step
    int toggle;   // the fly-by switched off and on in between
    int placed;   // the next step places anew
  };
  const Case cases[] = {
      // 99999999999 typed in the dialog reads as the largest int.
      {"the largest period corrected to 10", 2147483647, 10, 0, 1},
      {"a longer period", 10, 20, 0, 1},
      {"a period of 0", 10, 0, 0, 1},
      {"the same period written again", 10, 10, 0, 0},
      {"switched off and on: the countdown runs on", 2147483647, 2147483647, 1, 0},
      {"changed while switched off", 2147483647, 10, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlyByScene scene;
    Module().settings.FlyByDuration = c.first;
    scene.Step(0.02f);
    Module().aircraft.latitude += 1e-6;  // each placement differs
    const double before = FlyBy().placement.latitude;
    Module().settings.FlyByDuration = c.changed;
    if (c.toggle) {
      ToggleFlyBy(&Module().settings);
      ToggleFlyBy(&Module().settings);
    }
    scene.Step(0.02f);
    EXPECT_EQ(FlyBy().placement.latitude != before, c.placed != 0);
    if (c.placed) {
      // A fresh countdown of the new period, the distance of the new period.
      EXPECT_FLOAT_EQ(FlyBy().countdown, static_cast<float>(c.changed));
      const double period = c.changed > 0 ? c.changed : 0.0;
      const double distance = std::fmax(120.0 * 1852.0 / 3600.0 * period * 0.5, 15.24);
      EXPECT_NEAR(FlyBy().distance, distance, 1e-9);
      // The next step counts the new period down again.
      const double placed = FlyBy().placement.latitude;
      if (c.changed > 0) {
        scene.Step(0.02f);
        EXPECT_EQ(FlyBy().placement.latitude, placed);
      }
    } else {
      EXPECT_FLOAT_EQ(FlyBy().countdown, static_cast<float>(c.first) - 0.02f);
    }
  }
}

// A frame whose aircraft values are not numbers, or whose latitude is past
// a pole, leaves the camera where it is and the countdown with it.
TEST(FlyBy, SkipsFramesWhoseAircraftIsNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double AircraftState::*field;  // null: the speed of variable 832
    double value;
    int placed;
  };
  const Case cases[] = {
      {"latitude NaN", &AircraftState::latitude, nan, 0},
      {"latitude infinite", &AircraftState::latitude, -inf, 0},
      {"latitude 1e300", &AircraftState::latitude, 1e300, 0},
      {"latitude just past the north pole", &AircraftState::latitude, std::nextafter(kHalfPi, 2.0), 0},
      {"latitude at the south pole", &AircraftState::latitude, -kHalfPi, 1},
      {"longitude NaN", &AircraftState::longitude, nan, 0},
      {"longitude infinite", &AircraftState::longitude, inf, 0},
      {"longitude far out of range is not checked", &AircraftState::longitude, -1e6, 1},
      {"altitude NaN", &AircraftState::altitude, nan, 0},
      {"pitch NaN", &AircraftState::pitch, nan, 0},
      {"heading infinite", &AircraftState::heading, inf, 0},
      {"ground track NaN", &AircraftState::groundTrack, nan, 0},
      {"speed NaN", nullptr, nan, 0},
      {"speed infinite", nullptr, -inf, 0},
      {"bank NaN is not used", &AircraftState::bank, nan, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlyByScene scene;
    Module().engine.inCockpit = 1;  // a placement in every frame it runs
    scene.Step(0.02f);
    const GeoPoint tower = FakeTowerPoint();
    FlyByState before;
    std::memcpy(&before, &FlyBy(), sizeof before);
    if (c.field != nullptr) {
      Module().aircraft.*c.field = c.value;
    } else {
      HostVarRecord(kVarSpeed)->value = c.value;
    }
    Module().aircraft.latitude += c.field == &AircraftState::latitude ? 0.0 : 1e-6;
    scene.Step(0.02f);
    EXPECT_EQ(std::memcmp(&before, &FlyBy(), sizeof before) != 0, c.placed != 0);
    const GeoPoint now = FakeTowerPoint();
    if (!c.placed) {
      EXPECT_EQ(now.latitude, tower.latitude);
      EXPECT_EQ(now.longitude, tower.longitude);
      EXPECT_EQ(now.altitude, tower.altitude);
      // The camera follows again once the values are numbers.
      if (c.field != nullptr) {
        Module().aircraft.*c.field = 0.0;
      } else {
        HostVarRecord(kVarSpeed)->value = 120.0;
      }
      scene.Step(0.02f);
      EXPECT_NE(FakeTowerPoint().latitude, tower.latitude);
    }
  }
}
