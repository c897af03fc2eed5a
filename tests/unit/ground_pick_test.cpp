#include "features/ground_pick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "features/approach_view.h"
#include "features/command_handler.h"
#include "features/scenery_padlock.h"
#include "fake/module_session.h"
#include "math/units.h"
#include "settings/settings.h"

namespace {

const GeoPoint kOwn = {0.8, -0.02, 1100.0};

// Level flight north at 100 ft above ground at 1000 ft, cockpit view with
// the head 10 degrees down, cursor in the centre of an 800 x 600 window.
struct PickScene {
  // As a member, the session is constructed before the constructor body runs, and the body already
  // uses Module().
  ModuleSession session;
  PickScene() {
    Module().settings.InternalViewActive = 1;
    PutOwnAircraft(kOwn, 100.0);
    ViewEngine& e = Module().engine;
    e.viewCopy.viewType = kViewTypeCockpit;
    e.cockpit.zoom = 1.0;
    e.cockpit.look = {10.0, 0.0, 0.0};
    FakeSetClientSize(800, 600);
    FakeSetClientCursor(400, 300);
  }
};

}  // namespace

TEST(GroundPick, FindsTheGroundUnderTheCursor) {
  struct Case {
    const char* name;
    int cx, cy;
    double lookHeading;
    double aircraftHeading;
    double east, north;  // expected, metres from the aircraft
    // Rows that stop early keep these defaults: no zoom, wings level, no pitch.
    double zoom = 1.0, bank = 0.0, pitch = 0.0;
  };
  // 100 ft is 30.48 m, and 30.48 / tan(10 degrees) = 172.9 m.
  const double ahead = 30.48 / std::tan(10.0 * kDegToRad);  // 172.9
  const Case cases[] = {
      {"centre, 10 degrees down at 100 ft: about 173 m ahead", 400, 300, 0.0, 0.0, 0.0, ahead},
      {"the aircraft heading east turns it east", 400, 300, 0.0, 90.0, ahead, 0.0},
      {"the head turned right 90 degrees", 400, 300, 90.0, 0.0, ahead, 0.0},
      // The aspect correction shrinks the rows of a wide window.
      {"cursor half way down: the aspect shrinks the rows", 400, 450, 0.0, 0.0, 0.0, 89.12},
      {"zoom 2 deepens the view", 400, 450, 0.0, 0.0, 0.0, 118.14, 2.0},
      {"banked 30 degrees right", 400, 300, 0.0, 0.0, 17.60, 199.60, 1.0, 30.0},
      // Bank first, then pitch (the other order gives 17.60, 131.35).
      {"banked 30 and pitched 5 degrees", 400, 300, 0.0, 0.0, 11.23, 125.20, 1.0, 30.0, 5.0},
  };
  ASSERT_NEAR(ahead, 172.9, 0.1);
  // At row 450 the ray dips about 8.9 degrees below the view's centre, and 30.48 / tan(18.9
  // degrees) gives 89 m. Zoom 2 halves the tangent of that extra angle, from 0.156 to 0.078. With
  // 30 degrees of bank the sideways distance is 30.48 x tan(30 degrees) = 17.60.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickScene scene;
    FakeSetClientCursor(c.cx, c.cy);
    Module().engine.cockpit.look.y = c.lookHeading;
    Module().aircraft.heading = c.aircraftHeading;
    Module().engine.cockpit.zoom = c.zoom;
    Module().aircraft.bank = c.bank;
    Module().aircraft.pitch = c.pitch;
    GeoPoint point = {};
    ASSERT_EQ(GroundPick(Module().features, &point), 1);
    const Vec3 at = OffsetOf(point, kOwn);
    EXPECT_NEAR(at.x, c.east, 0.05);
    EXPECT_NEAR(at.z, c.north, 0.05);
    // The ground's altitude in feet: the aircraft's 1100 less its 100 above ground.
    EXPECT_EQ(point.altitude, 1000.0);
  }
}

TEST(GroundPick, CursorRightAndBelowTheCentreLandsRightAndNearer) {
  PickScene scene;
  FakeSetClientCursor(600, 450);
  GeoPoint point = {};
  ASSERT_EQ(GroundPick(Module().features, &point), 1);
  const Vec3 at = OffsetOf(point, kOwn);
  EXPECT_GT(at.x, 10.0);
  EXPECT_LT(at.z, 172.0);
  EXPECT_GT(at.z, 0.0);
}

// A failed pick must return 0 and leave the caller's point untouched. A ray that is level or rises
// never meets the ground, and a client area without width or height gives no cursor direction.
TEST(GroundPick, GivesNothingWithoutAGroundPoint) {
  struct Case {
    const char* name;
    int internal, viewType, width, height, cy;
    double lookPitch;
  };
  const Case cases[] = {
      {"internal view functions off", 0, 2, 800, 600, 300, 10.0},
      {"not the virtual cockpit", 1, 4, 800, 600, 300, 10.0},
      {"zero client width", 1, 2, 0, 600, 300, 10.0},
      {"zero client height", 1, 2, 800, 0, 300, 10.0},
      {"cursor above the horizon", 1, 2, 800, 600, 0, 0.0},
      {"a level ray", 1, 2, 800, 600, 300, 0.0},
  };
  for (const Case& c : cases) {
    PickScene scene;
    Module().settings.InternalViewActive = c.internal;
    Module().engine.viewCopy.viewType = c.viewType;
    Module().engine.cockpit.look.x = c.lookPitch;
    FakeSetClientSize(c.width, c.height);
    FakeSetClientCursor(400, c.cy);
    // Recognisable values, so that any write to the output shows.
    GeoPoint point = {0.1, 0.2, 0.3};
    EXPECT_EQ(GroundPick(Module().features, &point), 0) << c.name;
    EXPECT_EQ(point.latitude, 0.1) << c.name;
    EXPECT_EQ(point.longitude, 0.2) << c.name;
    EXPECT_EQ(point.altitude, 0.3) << c.name;
  }
}

namespace {

// The ground pick's commands as the input processing hands them over.
int RunPickCommand(const char* name) {
  char record[40] = {};
  std::snprintf(record, sizeof record, "%s", name);
  return CommandHandler(0, 0, reinterpret_cast<const KeyBinding*>(record));
}

}  // namespace

// A ray that passes the Earth's horizon meets the flat ground far beyond
// it, but the Earth nowhere: no point. At 30,000 ft the horizon lies 3.07
// degrees below level, 170.6 km away on the flat; at 100 ft 0.18 degrees,
// 9.85 km.
TEST(GroundPick, NothingBeyondTheHorizon) {
  struct Case {
    const char* name;
    double heightFeet;
    double lookPitch;  // degrees below level, cursor in the centre
    int found;
  };
  const Case cases[] = {
      {"30,000 ft, 0.2 degrees down: 2,600 km on the flat", 30000.0, 0.2, 0},
      {"30,000 ft, 3.0 degrees down: 174.5 km on the flat", 30000.0, 3.0, 0},
      {"30,000 ft, 3.1 degrees down: inside the horizon", 30000.0, 3.1, 1},
      {"30,000 ft, 10 degrees down", 30000.0, 10.0, 1},
      {"100 ft, 0.17 degrees down: 10.3 km on the flat", 100.0, 0.17, 0},
      {"100 ft, 0.19 degrees down: 9.2 km", 100.0, 0.19, 1},
      {"on the ground: every downward ray", 0.0, 0.01, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickScene scene;
    PutOwnAircraft(kOwn, c.heightFeet);
    Module().engine.cockpit.look.x = c.lookPitch;
    GeoPoint point = {0.1, 0.2, 0.3};
    ASSERT_EQ(GroundPick(Module().features, &point), c.found);
    if (!c.found) {
      EXPECT_EQ(point.latitude, 0.1);
      EXPECT_EQ(point.longitude, 0.2);
      EXPECT_EQ(point.altitude, 0.3);
      continue;
    }
    // Where the ray meets the flat ground below the aircraft (measured back
    // on the sphere, within its curvature).
    const double ahead = c.heightFeet * 0.3048 / std::tan(c.lookPitch * kDegToRad);
    EXPECT_NEAR(OffsetOf(point, kOwn).z, ahead, 1e-3 * ahead + 0.01);
  }
}

TEST(GroundPick, BothPicksGiveNothingBeyondTheHorizon) {
  struct Case {
    double lookPitch;
    int found;
  };
  const Case cases[] = {{0.2, 0}, {5.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lookPitch);
    PickScene scene;
    PutOwnAircraft(kOwn, 30000.0);
    Module().engine.cockpit.look.x = c.lookPitch;
    const GeoPoint before = {0.5, -0.5, 123.0};
    *ApproachPoint() = before;
    *SceneryPadlockPoint() = before;
    EXPECT_EQ(RunPickCommand("SetLookAtView"), 1);
    EXPECT_EQ(RunPickCommand("SetApproachPosition"), 1);
    EXPECT_EQ(SceneryPadlockPoint()->latitude != before.latitude, c.found != 0);
    EXPECT_EQ(ApproachPoint()->latitude != before.latitude, c.found != 0);
    EXPECT_EQ(ApproachPoint()->altitude != before.altitude, c.found != 0);
  }
}
