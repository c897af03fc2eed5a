#include "engine/eyepoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "host/host_vars.h"
#include "math/random.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "engine/view_math.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "math/vec3.h"

namespace {

std::map<int32_t, double>& g_values = g_fakePanel.values;
std::vector<int32_t>& g_asked = g_fakePanel.asked;

// The fake scene with the view manager already stored, as after a first frame.
struct FakeCockpit : FakeViewScene {
  explicit FakeCockpit(int32_t type) : FakeViewScene(type) {
    RefreshHostModules(e);  // there is no module list
  }

  // The host's rotation for a head heading and pitch in degrees.
  static void SetRotation(HostView& v, double heading, double pitch) {
    const Matrix4 m = MultiplyMatrix(RotationMatrixY(heading * kDegToRad), RotationMatrixX(pitch * kDegToRad));
    for (int i = 0; i < 16; ++i) v.rotation[i] = m.m[i];
  }
};

HeadAngles WrittenAngles(const HostView& v) {
  const float rows[9] = {v.rotation[0], v.rotation[1], v.rotation[2], v.rotation[4], v.rotation[5],
                         v.rotation[6], v.rotation[8], v.rotation[9], v.rotation[10]};
  return MatrixToHeadAngles(rows);
}

}  // namespace

TEST(UpdateEyepoint, UpdatesOnlyCockpitAndSpotViews) {
  struct Case {
    int32_t type;
    int result;
    int inCockpit;
  };
  const Case cases[] = {{1, 0, 1}, {2, 1, 1}, {3, 0, 0}, {4, 1, 0}, {1250, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FakeCockpit f(c.type);
    f.e->frameDt = 0.02;
    const HostView before = f.Get();
    EXPECT_EQ(c.result, UpdateEyepoint(f.e, 1));
    EXPECT_EQ(c.inCockpit, f.e->inCockpit);
    EXPECT_EQ(c.type, f.e->viewType);
    if (c.result) {
      EXPECT_EQ(10u, g_asked.size());
    } else {
      EXPECT_TRUE(g_asked.empty());
      const HostView after = f.Get();
      EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    }
  }

  // No active view: nothing but the result.
  FakeCockpit f(2);
  FakeHostPut<int32_t>(f.layoutMode, 6);
  f.e->viewType = 77;
  EXPECT_EQ(0, UpdateEyepoint(f.e, 1));
  EXPECT_EQ(77, f.e->viewType);
  EXPECT_EQ(0, f.e->inCockpit);
}

TEST(UpdateEyepoint, ReadsTheHostVariablesInItsOrderIntoTheEffects) {
  FakeCockpit f(2);
  f.e->frameDt = 0.02;
  f.e->effects.buffetTurbRate = 1.0;
  g_values[60] = 0.0;
  g_values[349] = 0.2 * 32768;
  g_values[68] = 1.0;
  g_values[551] = 100.0;
  ASSERT_EQ(1, UpdateEyepoint(f.e, 1));
  const std::vector<int> order = {77, 79, 86, 60, 832, 349, 73, 2, 551, 68};
  EXPECT_EQ(order, g_asked);
  EXPECT_EQ(1.0, f.e->effects.buffetLevel);
  EXPECT_DOUBLE_EQ(30.48, f.e->effects.forwardSpeedNow);
  EXPECT_DOUBLE_EQ(30.48, f.e->effects.overspeedReference);

  // The reference keeps the speed at which the indication came on.
  g_values[551] = 200.0;
  g_values[349] = 0.3 * 32768;
  f.e->effects.turbTimer = 0.0;
  UpdateEyepoint(f.e, 1);
  EXPECT_DOUBLE_EQ(60.96, f.e->effects.forwardSpeedNow);
  EXPECT_DOUBLE_EQ(30.48, f.e->effects.overspeedReference);
  EXPECT_EQ(0.0, f.e->effects.buffetLevel);
  g_values[68] = 0.0;
  UpdateEyepoint(f.e, 1);
  EXPECT_EQ(0.0, f.e->effects.overspeedReference);
}

TEST(UpdateEyepoint, HeightAboveGroundAndAttitudeReachTheLatency) {
  struct Case {
    double altitude;   // 73, metres
    double ground;     // 2, metres x 256
    double perUpdate;  // heading latency of one 1-degree change
  };
  const Case cases[] = {
      {1000.0, 0.0, 3.0},
      {1.0, 0.0, 0.6},            // 3.3 ft
      {101.0, 100.0 * 256, 0.6},  // 3.3 ft above high ground
      {102.0, 100.0 * 256, 3.0},  // 6.6 ft
      {1.55, 0.0, 3.0},           // 5.09 ft: above the ground band
      {1.52, 0.0, 0.6},           // 4.99 ft: within it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitude);
    FakeCockpit f(2);
    f.e->frameDt = 0.02;
    f.e->effects.latencyRate = 1.0;
    g_values[73] = c.altitude;
    g_values[2] = c.ground;
    g_values[77] = 5.0;
    g_values[79] = -3.0;
    g_values[86] = 200.0;
    UpdateEyepoint(f.e, 1);
    EXPECT_EQ(5.0, f.e->effects.attitudePrev.x);
    EXPECT_EQ(200.0, f.e->effects.attitudePrev.y);
    EXPECT_EQ(-3.0, f.e->effects.attitudePrev.z);
    g_values[86] = 201.0;
    UpdateEyepoint(f.e, 1);
    EXPECT_NEAR(c.perUpdate, f.e->effects.latencyOffset.y, 1e-9);
    EXPECT_DOUBLE_EQ(1.0, f.e->effects.attitudeDelta.y);
    EXPECT_EQ(0.0, f.e->effects.attitudeDelta.x);
  }
}

TEST(UpdateEyepoint, FirstUpdateTakesTheHostViewOver) {
  struct Case {
    int32_t directionStep;
    double heading;
    uint16_t writtenHeading;  // +0x90
  };
  // A level host matrix reads back as 1e-8 degrees right of ahead (the
  // radian-to-degree factor), so -45 becomes -44.99999999: -8191 in 16 bits.
  const Case cases[] = {
      {0, 0.0, 0},
      {2, 90.0, 16384},
      {3, 135.0, 24576},
      {-1, -45.0, 57345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directionStep);
    FakeCockpit f(2);
    f.e->frameDt = 0.02;
    HostView v = f.Get();
    v.directionStep = c.directionStep;
    v.eyeBase[0] = 10;
    v.eyeBase[1] = 20;
    v.eyeBase[2] = 30;
    v.eyeAdjust[0] = 256;
    v.eyeAdjust[1] = -512;
    v.eyeAdjust[2] = 0;
    v.cockpitZoom = 128;
    v.hostField28 = 77;
    f.Put(v);
    ASSERT_EQ(1, UpdateEyepoint(f.e, 1));

    EXPECT_DOUBLE_EQ(266.0 / 256, f.e->cockpit.eye.x);
    EXPECT_DOUBLE_EQ(-492.0 / 256, f.e->cockpit.eye.y);
    EXPECT_DOUBLE_EQ(30.0 / 256, f.e->cockpit.eye.z);
    EXPECT_NEAR(0.0, f.e->cockpit.look.x, 1e-6);
    EXPECT_NEAR(c.heading, f.e->cockpit.look.y, 1e-6);
    EXPECT_EQ(2.0, f.e->cockpit.zoom);
    EXPECT_EQ(f.e->cockpit.look.y, f.e->cockpit.lookTarget.y);
    EXPECT_EQ(f.e->cockpit.eye.x, f.e->cockpit.eyeTarget.x);
    EXPECT_EQ(2.0, f.e->cockpit.zoomTarget);

    const HostView w = f.Get();
    EXPECT_EQ(0, w.directionStep);
    EXPECT_EQ(c.writtenHeading, w.viewHeading);
    EXPECT_NEAR(0.0, AngleDifference(WrittenAngles(w).heading, c.heading), 1e-4);
    EXPECT_EQ(256, w.eyeAdjust[0]);
    EXPECT_EQ(-512, w.eyeAdjust[1]);
    EXPECT_EQ(0, w.eyeAdjust[2]);
    EXPECT_EQ(128, w.cockpitZoom);
    EXPECT_EQ(77, w.hostField28);
    EXPECT_EQ(2, w.viewType);
    EXPECT_EQ(0, std::memcmp(&w, &f.e->viewCopy, sizeof w));
  }
}

TEST(UpdateEyepoint, CarriesTheUsersChangeOverWithTheOffsetsOnTop) {
  FakeCockpit f(2);
  f.e->frameDt = 0.02;
  UpdateEyepoint(f.e, 1);
  EXPECT_NEAR(0.0, f.e->cockpit.look.y, 1e-6);

  // The engine's own write is not a change.
  f.e->effects.latencyOffset.y = 10.0;
  UpdateEyepoint(f.e, 1);
  EXPECT_NEAR(0.0, f.e->cockpit.look.y, 1e-6);
  EXPECT_NEAR(9.0, WrittenAngles(f.Get()).heading, 1e-4);

  // The user turns the view the host shows (the engine's 9 degrees of
  // latency included) 30 degrees further and pitches it 10 down.
  HostView v = f.Get();
  FakeCockpit::SetRotation(v, 9.0 + 30.0, 10.0);
  v.hostField28 = 1234;
  f.Put(v);
  UpdateEyepoint(f.e, 1);
  EXPECT_NEAR(30.0, f.e->cockpit.look.y, 1e-4);
  EXPECT_NEAR(10.0, f.e->cockpit.look.x, 1e-4);
  EXPECT_EQ(f.e->cockpit.look.y, f.e->cockpit.lookTarget.y);
  const HostView w = f.Get();
  const HeadAngles written = WrittenAngles(w);
  EXPECT_NEAR(30.0 + 8.1, written.heading, 1e-3);  // latency decayed once more
  EXPECT_EQ(5461, w.viewHeading);                  // the bare head heading
  EXPECT_EQ(1234, w.hostField28);

  // +0x28 follows the host without being a change.
  v = f.Get();
  v.hostField28 = 99;
  f.Put(v);
  UpdateEyepoint(f.e, 1);
  EXPECT_EQ(99, f.Get().hostField28);
  EXPECT_NEAR(30.0, f.e->cockpit.look.y, 1e-4);
}

TEST(UpdateEyepoint, EveryComparedFieldIsAChangeAndNoOtherIs) {
  struct Case {
    const char* what;
    void (*edit)(HostView&);
    int counts;
  };
  const Case cases[] = {
      {"eye x", [](HostView& v) { v.eyeAdjust[0] = static_cast<int16_t>(v.eyeAdjust[0] + 1); }, 1},
      {"eye z", [](HostView& v) { v.eyeAdjust[2] = static_cast<int16_t>(v.eyeAdjust[2] + 1); }, 1},
      {"zoom", [](HostView& v) { v.cockpitZoom = 100; }, 1},
      {"rotation float", [](HostView& v) { v.rotation[9] = std::nextafter(v.rotation[9], 1.0f); }, 1},
      {"spot heading", [](HostView& v) { v.spotHeading = 5; }, 1},
      {"spot distance", [](HostView& v) { v.spotDistance = 5; }, 1},
      {"spot height", [](HostView& v) { v.spotHeight = 5; }, 1},
      {"spot zoom", [](HostView& v) { v.spotZoom = 5; }, 1},
      {"byte 0x44", [](HostView& v) { v.byte44 = 5; }, 1},
      {"byte 0x45", [](HostView& v) { v.byte45 = 5; }, 1},
      {"direction step +0x24 alone", [](HostView& v) { v.directionStep = 1; }, 0},
      {"rotation row 3", [](HostView& v) { v.rotation[12] = 7.0f; }, 0},
      {"rotation column 3", [](HostView& v) { v.rotation[3] = 7.0f; }, 0},
      {"view heading +0x90", [](HostView& v) { v.viewHeading = 1234; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCockpit f(2);
    f.e->frameDt = 0.02;
    UpdateEyepoint(f.e, 1);
    // A take-over ends any running transition: a parked target shows it.
    f.e->cockpit.zoomTarget = 3.0;
    f.e->cockpit.zoomRate = 0.0;
    UpdateEyepoint(f.e, 1);
    ASSERT_EQ(3.0, f.e->cockpit.zoomTarget);
    HostView v = f.Get();
    c.edit(v);
    f.Put(v);
    UpdateEyepoint(f.e, 1);
    EXPECT_EQ(c.counts, f.e->cockpit.zoomTarget != 3.0);
  }
}

TEST(UpdateEyepoint, SpotMirrorRecordsNoCockpitOffsets) {
  FakeCockpit f(kViewTypeSpot);
  HostView v = f.Get();
  FakeCockpit::SetRotation(v, 30.0, 0.0);
  f.Put(v);
  f.e->frameDt = 0.02;
  f.e->input.useMouseInSpot = 0;
  const Vec3 none = {0.0, 0.0, 0.0};
  for (int i = 0; i < 5; ++i) {
    // Effects that were under way when the spot view came up.
    f.e->effects.latencyOffset = Vec3{2.0, 4.0, 1.0};
    f.e->effects.turbOffset = Vec3{1.0, 1.5, 0.5};
    UpdateEyepoint(f.e, 1);
    EXPECT_EQ(0, std::memcmp(&none, &f.e->cockpit.lookOffsetWritten, sizeof none)) << "update " << i;
  }
  v = f.Get();
  v.viewType = kViewTypeCockpit;
  f.Put(v);
  f.e->effects.latencyOffset = none;
  f.e->effects.turbOffset = none;
  UpdateEyepoint(f.e, 1);
  EXPECT_NEAR(30.0, f.e->cockpit.look.y, 1e-3);
}

TEST(UpdateEyepoint, PilotCommandsWalkTheEyeAndTurnTheHead) {
  struct Case {
    const char* what;
    int MovementRequests::*flag;
    double heading;
    Vec3 eyeMove;
    double pitchMove;
    double headingMove;
  };
  const Case cases[] = {
      {"forward at 90", &MovementRequests::moveForward, 90.0, {1.0, 0.0, 0.0}, 0.0, 0.0},
      {"forward at 0", &MovementRequests::moveForward, 0.0, {0.0, 0.0, 1.0}, 0.0, 0.0},
      {"backward at 90", &MovementRequests::moveBackward, 90.0, {-1.0, 0.0, 0.0}, 0.0, 0.0},
      {"step right at 0", &MovementRequests::stepRight, 0.0, {1.0, 0.0, 0.0}, 0.0, 0.0},
      {"step right at 90", &MovementRequests::stepRight, 90.0, {0.0, 0.0, -1.0}, 0.0, 0.0},
      {"step left at 0", &MovementRequests::stepLeft, 0.0, {-1.0, 0.0, 0.0}, 0.0, 0.0},
      {"up", &MovementRequests::moveUp, 45.0, {0.0, 1.0, 0.0}, 0.0, 0.0},
      {"down", &MovementRequests::moveDown, 45.0, {0.0, -1.0, 0.0}, 0.0, 0.0},
      {"head right", &MovementRequests::headRight, 0.0, {0.0, 0.0, 0.0}, 0.0, 35.0},
      {"head left", &MovementRequests::headLeft, 0.0, {0.0, 0.0, 0.0}, 0.0, -35.0},
      {"head up", &MovementRequests::headUp, 0.0, {0.0, 0.0, 0.0}, -35.0, 0.0},
      {"head down", &MovementRequests::headDown, 0.0, {0.0, 0.0, 0.0}, 35.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCockpit f(2);
    f.e->frameDt = 0.02;
    UpdateEyepoint(f.e, 1);
    f.e->cockpit.look.y = c.heading;
    f.e->cockpit.lookTarget.y = c.heading;
    const Vec3 eye0 = f.e->cockpit.eye;
    const Vec3 look0 = f.e->cockpit.look;

    f.e->move.*c.flag = 1;
    f.e->frameDt = 0.125;
    for (int i = 0; i < 8; ++i) {
      // A host change while a command is held is not taken over.
      HostView v = f.Get();
      v.cockpitZoom = 200;
      f.Put(v);
      ASSERT_EQ(1, UpdateEyepoint(f.e, 1));
    }
    EXPECT_NEAR(eye0.x + c.eyeMove.x, f.e->cockpit.eye.x, 1e-9);
    EXPECT_NEAR(eye0.y + c.eyeMove.y, f.e->cockpit.eye.y, 1e-9);
    EXPECT_NEAR(eye0.z + c.eyeMove.z, f.e->cockpit.eye.z, 1e-9);
    EXPECT_NEAR(look0.x + c.pitchMove, f.e->cockpit.look.x, 1e-9);
    EXPECT_NEAR(look0.y + c.headingMove, f.e->cockpit.look.y, 1e-9);
    EXPECT_EQ(f.e->cockpit.eye.x, f.e->cockpit.eyeTarget.x);
    EXPECT_EQ(f.e->cockpit.eye.y, f.e->cockpit.eyeTarget.y);
    EXPECT_EQ(f.e->cockpit.eye.z, f.e->cockpit.eyeTarget.z);
    EXPECT_EQ(f.e->cockpit.look.x, f.e->cockpit.lookTarget.x);
    EXPECT_EQ(f.e->cockpit.look.y, f.e->cockpit.lookTarget.y);
    EXPECT_EQ(1.0, f.e->cockpit.zoom);
    EXPECT_EQ(64, f.Get().cockpitZoom);
  }
}

// The host's eye field holds eye x 256 - base in 16 bits: the walk stops
// where it would leave that range, so the eye kept is the one shown (and
// within 256 units, as presets are read), and walking back shows at once.
TEST(UpdateEyepoint, TheEyeWalkStopsAtTheEndOfTheHostsField) {
  struct Case {
    const char* what;
    int MovementRequests::*flag;
    int MovementRequests::*back;
    double heading;
    int axis;  // 0 x, 1 y, 2 z
    int16_t base;
    int16_t field;  // where the host's adjustment stops
  };
  const Case cases[] = {
      {"forward at 0, base 2", &MovementRequests::moveForward, &MovementRequests::moveBackward, 0.0, 2, 512, 32767},
      {"backward at 0, base 2", &MovementRequests::moveBackward, &MovementRequests::moveForward, 0.0, 2, 512, -32768},
      {"forward at 90, the largest base", &MovementRequests::moveForward, &MovementRequests::moveBackward, 90.0, 0,
       32767, 32767},
      {"step right at 90, the least base", &MovementRequests::stepRight, &MovementRequests::stepLeft, 90.0, 2, -32768,
       -32768},
      {"up, base 1", &MovementRequests::moveUp, &MovementRequests::moveDown, 0.0, 1, 256, 32767},
      {"down, base -1", &MovementRequests::moveDown, &MovementRequests::moveUp, 0.0, 1, -256, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCockpit f(2);
    HostView v = f.Get();
    v.eyeBase[c.axis] = c.base;
    f.Put(v);
    f.e->frameDt = 0.02;
    UpdateEyepoint(f.e, 1);
    f.e->cockpit.look.y = c.heading;
    f.e->cockpit.lookTarget.y = c.heading;

    // Held for 300 s.
    f.e->move.*c.flag = 1;
    f.e->frameDt = 1.0;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(1, UpdateEyepoint(f.e, 1));
    const double eye[3] = {f.e->cockpit.eye.x, f.e->cockpit.eye.y, f.e->cockpit.eye.z};
    const double target[3] = {f.e->cockpit.eyeTarget.x, f.e->cockpit.eyeTarget.y, f.e->cockpit.eyeTarget.z};
    EXPECT_EQ(eye[c.axis], (c.field + c.base) / 256.0);
    EXPECT_EQ(target[c.axis], eye[c.axis]);
    EXPECT_LE(std::fabs(eye[c.axis]), 256.0);
    EXPECT_EQ(f.Get().eyeAdjust[c.axis], c.field);

    // The other way: the host's field moves in the first frame.
    f.e->move.*c.flag = 0;
    f.e->move.*c.back = 1;
    f.e->frameDt = 0.125;
    ASSERT_EQ(1, UpdateEyepoint(f.e, 1));
    EXPECT_EQ(f.Get().eyeAdjust[c.axis], c.field > 0 ? c.field - 32 : c.field + 32);
  }
}

namespace {

// The updates that leave the host unchecked.
struct UncheckedUpdate {
  const char* what;
  int moveForward;
  int checkHost;
};
const UncheckedUpdate kUncheckedUpdates[] = {
    {"a Pilot command held", 1, 1},
    {"an update right after mouse look", 0, 0},
};

}  // namespace

TEST(UpdateEyepoint, AViewOfAnotherKindIsTakenOverEvenWhileTheHostIsNotChecked) {
  // The engine's copy is of the spot view when the host shows the cockpit:
  // written back, it would turn the cockpit into a spot view for good.
  for (const UncheckedUpdate& c : kUncheckedUpdates) {
    SCOPED_TRACE(c.what);
    FakeCockpit f(4);
    f.e->frameDt = 0.02;
    ASSERT_EQ(1, UpdateEyepoint(f.e, 1));
    ASSERT_EQ(4, f.e->viewCopy.viewType);

    HostView cockpit = f.Get();
    cockpit.viewType = 2;
    cockpit.cockpitZoom = 128;
    cockpit.eyeAdjust[2] = 256;
    f.Put(cockpit);
    f.e->move.moveForward = c.moveForward;
    ASSERT_EQ(1, UpdateEyepoint(f.e, c.checkHost));
    EXPECT_EQ(2, f.Get().viewType);
    EXPECT_EQ(2, f.e->viewCopy.viewType);
    EXPECT_EQ(2.0, f.e->cockpit.zoom);
    EXPECT_EQ(128, f.Get().cockpitZoom);
  }
}

TEST(UpdateEyepoint, ASwitchToTheSpotViewIsTakenOverEvenWhileTheHostIsNotChecked) {
  // The other way: the copy of the cockpit written into the spot view would
  // make it a cockpit for good. The mouse owns the spot view, so only the
  // switch takes it over.
  for (const UncheckedUpdate& c : kUncheckedUpdates) {
    SCOPED_TRACE(c.what);
    FakeCockpit f(2);
    f.e->frameDt = 0.02;
    f.e->input.useMouseInSpot = 1;
    ASSERT_EQ(1, UpdateEyepoint(f.e, 1));
    ASSERT_EQ(2, f.e->viewCopy.viewType);

    HostView spot = f.Get();
    spot.viewType = 4;
    spot.spotZoom = 128;
    spot.spotDistance = 25600;
    f.Put(spot);
    f.e->move.moveForward = c.moveForward;
    ASSERT_EQ(1, UpdateEyepoint(f.e, c.checkHost));
    EXPECT_EQ(4, f.Get().viewType);
    EXPECT_EQ(4, f.e->viewCopy.viewType);
    EXPECT_EQ(2.0, f.e->spot.spotZoom);
    EXPECT_EQ(128, f.Get().spotZoom);
    EXPECT_NEAR(25600, f.Get().spotDistance, 1);
  }
}

TEST(UpdateEyepoint, AnotherRecordOfTheSameKindIsTakenOverEvenWhileTheHostIsNotChecked) {
  // The engine's copy is of one cockpit record when the host shows another:
  // written back, it would put the first record's fields, the host's own
  // pointer at +0x118 among them, into the second.
  for (const UncheckedUpdate& c : kUncheckedUpdates) {
    SCOPED_TRACE(c.what);
    FakeCockpit f(2);
    HostView first = f.Get();
    first.subRecord = 0x1234;
    f.Put(first);
    f.e->frameDt = 0.02;
    ASSERT_EQ(1, UpdateEyepoint(f.e, 1));

    HostView other = f.Get();
    other.subRecord = 0x5678;
    other.cockpitZoom = 128;
    other.eyeBase[2] = 512;
    const HostAddress second = FakeHostAlloc(sizeof(HostView));
    FakeHostPut<HostView>(second, other);
    const HostAddress window = FakeHostGet<uint32_t>(FakeHostGet<uint32_t>(f.manager + 0x20));
    FakeHostPut<uint32_t>(window + 0x18, second);
    f.e->move.moveForward = c.moveForward;
    ASSERT_EQ(1, UpdateEyepoint(f.e, c.checkHost));
    const HostView after = FakeHostGet<HostView>(second);
    EXPECT_EQ(0x5678u, after.subRecord);
    EXPECT_EQ(512, after.eyeBase[2]);
    EXPECT_EQ(128, after.cockpitZoom);
    EXPECT_EQ(2.0, f.e->cockpit.zoom);
    EXPECT_EQ(0x1234u, f.Get().subRecord);  // the first record is not written
  }
}

TEST(UpdateEyepoint, HeadTurnsUnfoldedUntilATransitionFoldsIt) {
  FakeCockpit f(2);
  f.e->frameDt = 0.02;
  UpdateEyepoint(f.e, 1);
  f.e->cockpit.look.y = 350.0;
  f.e->cockpit.lookTarget.y = 350.0;
  f.e->move.headRight = 1;
  f.e->frameDt = 0.25;
  for (int i = 0; i < 4; ++i) UpdateEyepoint(f.e, 1);
  EXPECT_NEAR(385.0, f.e->cockpit.look.y, 1e-9);
  f.e->move.headRight = 0;
  StartViewTransition(f.e);
  EXPECT_NEAR(25.0, f.e->cockpit.look.y, 1e-9);
  EXPECT_NEAR(25.0, f.e->cockpit.lookTarget.y, 1e-9);
  EXPECT_EQ(0.0, f.e->cockpit.lookRate.y);
}

TEST(UpdateEyepoint, WritesTheSpotCameraWhenTheMouseOwnsIt) {
  struct Case {
    double distance;
    double pitch;
    double heading;
    double zoom;
    int32_t writtenDistance;
    int32_t writtenHeight;
    uint16_t writtenHeading;
    int16_t writtenZoom;
  };
  const double c30 = std::cos(30.0 * kDegToRad), s30 = std::sin(30.0 * kDegToRad);
  const Case cases[] = {
      {150.0, 0.0, 0.0, 1.0, 38400, 0, 0, 64},
      {150.0, 30.0, 90.0, 2.0, static_cast<int32_t>(150.0 * c30 * 256), static_cast<int32_t>(-150.0 * s30 * 256),
       16384, 128},
      {150.0, -30.0, -90.0, 0.5, static_cast<int32_t>(150.0 * c30 * 256), static_cast<int32_t>(150.0 * s30 * 256),
       49152, 32},
      {20.0, 120.0, 450.0, 16.0, static_cast<int32_t>(20.0 * 0.5 * 256), static_cast<int32_t>(-20.0 * std::sin(120.0 * kDegToRad) * 256),
       16384, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    FakeCockpit f(4);
    f.e->frameDt = 0.02;
    f.e->input.useMouseInSpot = 1;
    HostView v = f.Get();
    v.directionStep = 3;
    f.Put(v);
    UpdateEyepoint(f.e, 1);
    f.e->spot.spotDistance = c.distance;
    f.e->spot.spotLook[0] = c.pitch;
    f.e->spot.spotLook[1] = c.heading;
    f.e->spot.spotZoom = c.zoom;
    ASSERT_EQ(1, UpdateEyepoint(f.e, 0));
    const HostView w = f.Get();
    EXPECT_NEAR(c.writtenDistance, w.spotDistance, 1);
    EXPECT_NEAR(c.writtenHeight, w.spotHeight, 1);
    EXPECT_EQ(c.writtenHeading, w.spotHeading);
    EXPECT_EQ(c.writtenZoom, w.spotZoom);
    // The cockpit fields are the host's in the spot view.
    EXPECT_EQ(3, w.directionStep);
    EXPECT_EQ(4, w.viewType);
  }
}

TEST(UpdateEyepoint, SpotCameraAddsItsTurbulence) {
  FakeCockpit f(4);
  f.e->frameDt = 0.25;
  f.e->input.useMouseInSpot = 1;
  f.e->spot.spotTurbRate = 1.0;
  g_values[832] = 100.0;
  UpdateEyepoint(f.e, 1);
  f.e->spot.spotDistance = 100.0;
  f.e->spot.spotLook[0] = 0.0;
  f.e->spot.spotLook[1] = 90.0;
  UpdateEyepoint(f.e, 0);
  UpdateEyepoint(f.e, 0);
  ASSERT_NE(0.0, f.e->spot.spotTurbOffset.x);
  ASSERT_NE(0.0, f.e->spot.spotTurbOffset.y);
  const HostView w = f.Get();
  EXPECT_EQ(static_cast<int32_t>(f.e->spot.spotTurbOffset.y * 256), w.spotHeight);
  EXPECT_EQ(static_cast<uint16_t>(static_cast<int32_t>((90.0 + f.e->spot.spotTurbOffset.x) / 360.0 * 65536)),
            w.spotHeading);
  EXPECT_EQ(25600, w.spotDistance);
}

TEST(UpdateEyepoint, SpotViewIsMirroredWhileTheMouseDoesNotOwnIt) {
  FakeCockpit f(4);
  f.e->frameDt = 0.02;
  f.e->spot.spotTurbRate = 1.0;
  g_values[832] = 100.0;
  for (int i = 0; i < 3; ++i) {
    HostView v = f.Get();
    v.spotDistance = (100 + i) * 256;
    v.spotHeight = 100 * 256;
    v.spotHeading = 16384;
    v.spotZoom = 128;
    f.Put(v);
    ASSERT_EQ(1, UpdateEyepoint(f.e, 0));
    EXPECT_EQ(0, std::memcmp(&v, &f.e->viewCopy, sizeof v));
    const HostView w = f.Get();
    EXPECT_EQ(0, std::memcmp(&v, &w, sizeof v));
    EXPECT_NEAR(std::sqrt(100.0 * 100.0 + (100.0 + i) * (100.0 + i)), f.e->spot.spotDistance, 1e-9);
    EXPECT_NEAR(90.0, f.e->spot.spotLook[1], 1e-9);
    EXPECT_EQ(2.0, f.e->spot.spotZoom);
    // Up and ahead: the elevation comes back as a negative pitch.
    EXPECT_NEAR(-std::atan2(100.0, 100.0 + i) * kRadToDeg, f.e->spot.spotLook[0], 1e-6);
  }
}

TEST(StartViewTransition, ArrivesInHalfASecondOnEveryComponentAtOnce) {
  FakeCockpit f(2);
  FakeSetTimeMs(1000);
  StepViewEngine(f.e);
  FakeSetTimeMs(1125);
  StepViewEngine(f.e);
  ASSERT_EQ(1.0, f.e->cockpit.zoom);
  const Vec3 eye0 = f.e->cockpit.eye;

  f.e->cockpit.zoomTarget = 2.0;
  f.e->cockpit.eyeTarget = Vec3{eye0.x + 1.0, eye0.y - 0.5, eye0.z + 2.0};
  f.e->cockpit.lookTarget = Vec3{10.0, 90.0, -20.0};
  StartViewTransition(f.e);
  EXPECT_EQ(1.25, f.e->cockpit.zoom);
  EXPECT_DOUBLE_EQ(1.0, f.e->cockpit.eyeRate.x);
  EXPECT_DOUBLE_EQ(20.0, f.e->cockpit.lookRate.z);
  EXPECT_EQ(340.0, f.e->cockpit.lookTarget.z);  // folded
  const double expectedZoom[] = {1.5, 1.75, 2.0};
  for (int i = 0; i < 3; ++i) {
    FakeSetTimeMs(1250 + 125 * i);
    StepViewEngine(f.e);
    EXPECT_EQ(expectedZoom[i], f.e->cockpit.zoom) << "frame " << i;
    const int arrived = i == 2;
    EXPECT_EQ(arrived, f.e->cockpit.eye.x == f.e->cockpit.eyeTarget.x) << "frame " << i;
    EXPECT_EQ(arrived, f.e->cockpit.eye.y == f.e->cockpit.eyeTarget.y) << "frame " << i;
    EXPECT_EQ(arrived, f.e->cockpit.eye.z == f.e->cockpit.eyeTarget.z) << "frame " << i;
    EXPECT_EQ(arrived, AngleDifference(f.e->cockpit.lookTarget.x, f.e->cockpit.look.x) == 0.0) << "frame " << i;
    EXPECT_EQ(arrived, AngleDifference(f.e->cockpit.lookTarget.y, f.e->cockpit.look.y) == 0.0) << "frame " << i;
    EXPECT_EQ(arrived, AngleDifference(f.e->cockpit.lookTarget.z, f.e->cockpit.look.z) == 0.0) << "frame " << i;
  }
  EXPECT_EQ(128, f.Get().cockpitZoom);
  EXPECT_EQ(16384, f.Get().viewHeading);
  EXPECT_NEAR(90.0, WrittenAngles(f.Get()).heading, 1e-3);
}

TEST(StartViewTransition, TurnsTheShortWayAcrossNorth) {
  FakeCockpit f(2);
  HostView v = f.Get();
  FakeCockpit::SetRotation(v, 10.0, 0.0);
  f.Put(v);
  f.e->frameDt = 0.1;
  UpdateEyepoint(f.e, 1);
  ASSERT_NEAR(10.0, f.e->cockpit.look.y, 1e-3);
  f.e->cockpit.look.y = 10.0;
  f.e->cockpit.eyeTarget = f.e->cockpit.eye;
  f.e->cockpit.zoomTarget = f.e->cockpit.zoom;
  f.e->cockpit.lookTarget = Vec3{f.e->cockpit.look.x, 350.0, f.e->cockpit.look.z};
  StartViewTransition(f.e);
  EXPECT_DOUBLE_EQ(20.0, f.e->cockpit.lookRate.y);
  // 20 x 2 x 0.1 = 4 degrees toward north and past it, not a snap.
  EXPECT_NEAR(6.0, f.e->cockpit.look.y, 1e-9);
}

TEST(StartViewTransition, TargetsEqualToTheViewMoveNothing) {
  FakeCockpit f(2);
  f.e->frameDt = 0.02;
  UpdateEyepoint(f.e, 1);
  f.e->cockpit.eyeRate = Vec3{5.0, 5.0, 5.0};
  f.e->cockpit.lookRate = Vec3{5.0, 5.0, 5.0};
  f.e->cockpit.zoomRate = 5.0;
  f.e->cockpit.eye = f.e->cockpit.eyeTarget = Vec3{0.5, 0.25, -1.0};
  f.e->cockpit.look = f.e->cockpit.lookTarget = Vec3{10.0, 370.0, -5.0};
  f.e->cockpit.zoom = f.e->cockpit.zoomTarget = 1.5;
  StartViewTransition(f.e);
  EXPECT_EQ(0.0, f.e->cockpit.eyeRate.x + f.e->cockpit.eyeRate.y + f.e->cockpit.eyeRate.z);
  EXPECT_EQ(0.0, f.e->cockpit.lookRate.x + f.e->cockpit.lookRate.y + f.e->cockpit.lookRate.z);
  EXPECT_EQ(0.0, f.e->cockpit.zoomRate);
  EXPECT_EQ(0.5, f.e->cockpit.eye.x);
  EXPECT_EQ(-1.0, f.e->cockpit.eye.z);
  EXPECT_EQ(10.0, f.e->cockpit.look.x);
  EXPECT_EQ(10.0, f.e->cockpit.look.y);
  EXPECT_EQ(355.0, f.e->cockpit.look.z);
  EXPECT_EQ(1.5, f.e->cockpit.zoom);
}
