#include "features/scenery_padlock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/module_session.h"
#include "math/units.h"
#include "settings/settings.h"

namespace {

const GeoPoint kOwn = {0.8, -0.02, 3000.0};

struct PadlockScene {
  ModuleSession session;
  PadlockScene() {
    PutOwnAircraft(kOwn, kOwn.altitude);
    Module().settings.LookAtView = 1;
    Module().engine.cockpit.look = {77.0, 77.0, 3.0};
    Module().engine.cockpit.lookTarget = {77.0, 77.0, 3.0};
  }
  void Step() { RunSceneryPadlockStep(Module().features); }
  const Vec3& Look() const { return Module().engine.cockpit.look; }
};

}  // namespace

TEST(SceneryPadlock, KeepsTheHeadOnThePointWithoutLimits) {
  struct Case {
    const char* name;
    double east, north, altitude;
    double pitch, heading;
  };
  const double below = std::atan2(3000.0 * 0.3048, 100.0) * kRadToDeg;  // 83.8
  const Case cases[] = {
      {"to the right", 1000.0, 0.0, 3000.0, 0.0, 90.0},
      {"behind on the left", -1000.0, -1000.0, 3000.0, 0.0, -135.0},
      {"steeply below ahead", 0.0, 100.0, 0.0, below, 0.0},
  };
  for (const Case& c : cases) {
    PadlockScene scene;
    *SceneryPadlockPoint() = PointFrom(kOwn, c.east, c.north, c.altitude);
    scene.Step();
    EXPECT_NEAR(scene.Look().y, c.heading, 0.01) << c.name;
    EXPECT_NEAR(scene.Look().x, c.pitch, 0.1) << c.name;
    EXPECT_EQ(scene.Look().z, 3.0) << c.name;
    EXPECT_EQ(Module().engine.cockpit.lookTarget.y, scene.Look().y) << c.name;
  }
}

TEST(SceneryPadlock, NeverLooksAtAnUnsetPointOrWhenOff) {
  struct Case {
    const char* name;
    int on;
    GeoPoint point;
    int looked = 0;
  };
  const Case cases[] = {
      {"a point at exactly (0, 0)", 1, {0.0, 0.0, 500.0}},
      {"switched off", 0, {0.8, -0.0199, 3000.0}},
      // Only both at 0 is unset: a point on the equator is looked at.
      {"a point on the equator", 1, {0.0, 0.1, 500.0}, 1},
  };
  for (const Case& c : cases) {
    PadlockScene scene;
    Module().settings.LookAtView = c.on;
    *SceneryPadlockPoint() = c.point;
    scene.Step();
    EXPECT_EQ(scene.Look().x != 77.0 || scene.Look().y != 77.0, c.looked != 0) << c.name;
  }
}
