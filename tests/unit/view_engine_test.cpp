#include "engine/view_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "host/host_vars.h"
#include "math/random.h"
#include "engine/eyepoint.h"
#include "engine/host_access.h"
#include "engine/view_math.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "math/vec3.h"

namespace {

std::map<int32_t, double>& g_panel = g_fakePanel.values;

using FakeViews = FakeViewScene;

bool AllFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(StepViewEngine, MeasuresTheFrameAndStepsTheEyepoint) {
  struct Case {
    int32_t type;
    int inCockpit;
  };
  const Case cases[] = {{2, 1}, {1, 1}, {4, 0}, {7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FakeViews f(c.type);
    FakeHostPut<int32_t>(f.view + 0x24, 2);
    f.e->inCockpit = 1;
    FakeSetTimeMs(1500);
    EXPECT_EQ(1, StepViewEngine(f.e));
    EXPECT_EQ(f.manager, f.e->host.viewManager);
    EXPECT_EQ(0x47D0BCu, f.e->host.viewLayoutModeAddress);
    EXPECT_EQ(1.5, f.e->frameDt);  // the first frame counts from 0
    EXPECT_EQ(1.5, f.e->lastTime);
    EXPECT_EQ(c.inCockpit, f.e->inCockpit);
    // Only the cockpit view gets the direction step written back as 0.
    EXPECT_EQ(c.type == 2 ? 0 : 2, f.Get().directionStep);

    FakeSetTimeMs(1750);
    StepViewEngine(f.e);
    EXPECT_EQ(0.25, f.e->frameDt);
    EXPECT_EQ(1.75, f.e->lastTime);
  }

  // No view at all: the frame is measured and the cockpit flag cleared.
  FakeViews f(2);
  FakeHostPut<int32_t>(0x47D0BC, 6);
  f.e->inCockpit = 1;
  f.e->lastTime = 10.0;
  FakeSetTimeMs(10100);
  EXPECT_EQ(1, StepViewEngine(f.e));
  EXPECT_EQ(0, f.e->inCockpit);
  EXPECT_NEAR(0.1, f.e->frameDt, 1e-12);
}

TEST(SelectCockpitView, TurnsTheActiveViewIntoTheVirtualCockpit) {
  struct Case {
    int32_t type;
    int layout;
    int result;
    int32_t after;
  };
  const Case cases[] = {
      {1250, 3, 1, 2}, {4, 3, 1, 2}, {2, 3, 1, 2}, {1, 3, 1, 2}, {7, 3, 0, 7}, {4, 6, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FakeViews f(c.type);
    FakeHostPut<int32_t>(0x47D0BC, c.layout);
    RefreshHostModules(f.e);
    const HostView before = f.Get();
    EXPECT_EQ(c.result, SelectCockpitView(f.e));
    HostView after = f.Get();
    EXPECT_EQ(c.after, after.viewType);
    after.viewType = before.viewType;
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
  }

  // Before the first frame the engine knows no view manager.
  FakeViews f(1250);
  EXPECT_EQ(0, SelectCockpitView(f.e));
  EXPECT_EQ(1250, f.Get().viewType);
}

TEST(StepViewEngine, LongPauseOrClockWrapWritesOnlyFiniteBoundedValues) {
  FakeViews f(2);
  f.e->effects.latencyRate = 1.0;
  f.e->effects.groundTurbRate = 1.0;
  f.e->effects.buffetTurbRate = 1.0;
  f.e->spot.spotTurbRate = 1.0;
  f.e->effects.overspeedTurbRate = 1.0;
  g_panel[60] = 1.0;
  g_panel[832] = 60.0;
  g_panel[68] = 1.0;
  g_panel[551] = 100.0;
  g_panel[73] = 1000.0;
  FakeSetTimeMs(1000);
  StepViewEngine(f.e);
  g_panel[551] = 200.0;  // overspeeding from here on
  FakeSetTimeMs(1020);
  StepViewEngine(f.e);

  // A transition under way whose heading step would pass the target by
  // many turns, and the eye walking forward.
  f.e->cockpit.lookTarget = Vec3{10.0, 170.0, 350.0};
  f.e->cockpit.eyeTarget = Vec3{1.0, 2.0, -3.0};
  f.e->cockpit.zoomTarget = 4.0;
  StartViewTransition(f.e);

  struct Step {
    const char* what;
    uint32_t ms;
    int arrives;  // the transition is over
  };
  const Step steps[] = {
      {"a pause of 49 days", 4294967295u, 1},
      {"the timer wraps", 500u, 0},
      {"a normal frame after the wrap", 520u, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (!s.arrives) {
      // A fresh transition, so that a clock going back would show.
      f.e->cockpit.lookTarget = Vec3{20.0, 100.0, 0.0};
      f.e->cockpit.eyeTarget = Vec3{0.0, 0.0, 0.0};
      f.e->cockpit.zoomTarget = 1.0;
      f.e->frameDt = 0.02;  // its first step is an ordinary one
      StartViewTransition(f.e);
    }
    const Vec3 eye0 = f.e->cockpit.eye;
    const Vec3 look0 = f.e->cockpit.look;
    const double zoom0 = f.e->cockpit.zoom;
    g_panel[86] = s.ms / 1000.0;  // the aircraft turns as well
    FakeSetTimeMs(s.ms);
    EXPECT_EQ(1, StepViewEngine(f.e));

    const HostView w = f.Get();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(w.rotation[i])) << i;
    for (int i = 0; i < 12; ++i) {
      if (i % 4 == 3) continue;
      EXPECT_LE(std::fabs(w.rotation[i]), 1.0001f) << i;
    }
    EXPECT_TRUE(AllFinite(f.e->cockpit.eye));
    EXPECT_TRUE(AllFinite(f.e->cockpit.look));
    EXPECT_TRUE(AllFinite(f.e->effects.turbOffset));
    EXPECT_TRUE(AllFinite(f.e->effects.overspeedOffset));
    EXPECT_TRUE(AllFinite(f.e->effects.latencyOffset));
    EXPECT_TRUE(AllFinite(f.e->spot.spotTurbOffset));
    EXPECT_TRUE(std::isfinite(f.e->cockpit.zoom));
    EXPECT_LE(std::fabs(f.e->effects.turbOffset.x), 10.0);
    EXPECT_LE(std::fabs(f.e->effects.overspeedOffset.x), 5.0);
    EXPECT_LE(f.e->effects.turbTimer, 1.0);
    EXPECT_LE(f.e->effects.overspeedTimer, 1.0);
    EXPECT_LE(f.e->spot.spotTurbTimer, 2.0);

    if (s.arrives) {
      EXPECT_EQ(f.e->cockpit.lookTarget.x, f.e->cockpit.look.x);
      EXPECT_EQ(170.0, f.e->cockpit.look.y);
      EXPECT_EQ(f.e->cockpit.lookTarget.z, f.e->cockpit.look.z);
      EXPECT_EQ(1.0, f.e->cockpit.eye.x);
      EXPECT_EQ(4.0, f.e->cockpit.zoom);
      EXPECT_EQ(256, w.cockpitZoom);
    } else if (s.ms == 500u) {
      // The clock went back: nothing moves backwards or away.
      EXPECT_EQ(eye0.x, f.e->cockpit.eye.x);
      EXPECT_EQ(look0.y, f.e->cockpit.look.y);
      EXPECT_EQ(zoom0, f.e->cockpit.zoom);
    } else {
      EXPECT_NEAR(0.02, f.e->frameDt, 1e-9);
      EXPECT_NE(look0.y, f.e->cockpit.look.y);
    }
  }

  // The eye walked far away during a long pause: its fields saturate.
  f.e->move.moveForward = 1;
  f.e->cockpit.look.y = 0.0;
  FakeSetTimeMs(4000000000u);
  StepViewEngine(f.e);
  EXPECT_EQ(32767, f.Get().eyeAdjust[2]);
  f.e->move.moveForward = 0;
  f.e->move.moveBackward = 1;
  f.e->lastTime = -4.0e6;  // twice as far back
  StepViewEngine(f.e);
  EXPECT_EQ(-32768, f.Get().eyeAdjust[2]);
}
