#include "engine/walking_pilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "engine/view_math.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/host_encoding.h"
#include "fake/fake_sound.h"
#include "math/geodesy.h"
#include "math/units.h"
#include "settings/settings.h"
#include "sound/effect_sound_set.h"
#include "unit/surface_test_objects.h"

namespace {

const double kAircraftLat = 47.5;
const double kAircraftLon = -122.25;

// A walk in a fake scene: the aircraft's variables, the cockpit view and the
// walker's GLOBAL.DLL and G3D.DLL fields.
struct Walk : FakeViewScene {
  HostAddress position = FakeHostAlloc(24);
  HostAddress orientation = FakeHostAlloc(12);
  HostAddress matrix = FakeHostAlloc(64);
  HostView original;

  explicit Walk(double heading = 0.0, double ground = 0.0) : FakeViewScene(kViewTypeCockpit) {
    g_fakePanel.values[71] = kAircraftLat * 111130.52399516014;
    g_fakePanel.values[72] = kAircraftLon / 360.0 * 16777216.0 * 16777216.0;
    g_fakePanel.values[86] = heading;
    g_fakePanel.values[2] = ground * 256.0;
    e->host.viewManager = manager;
    e->host.viewLayoutModeAddress = layoutMode;
    e->host.walkerPositionAddress = position;
    e->host.walkerOrientationAddress = orientation;
    e->host.viewMatrixAddress = matrix;
    HostView v = Get();
    v.scaleNumerator = 3;
    v.scaleDenominator = 4;
    v.hostField28 = 7;
    Put(v);
    original = v;
    e->walker.walkRequested = 1;
  }

  // One step of d seconds at the engine's clock.
  void Step(double d) {
    e->frameDt = d;
    e->lastTime += d;
    EXPECT_EQ(1, UpdateWalkingPilot(e));
  }
  void Steps(int n, double d) {
    for (int i = 0; i < n; ++i) Step(d);
  }

  // Window 1 shows first, window 2 second (none when 0), in layout mode 3.
  void Show(HostAddress first, HostAddress second = 0) const {
    const HostAddress list = FakeHostAlloc(8);
    const HostAddress shown[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      const HostAddress window = FakeHostAlloc(0x20);
      FakeHostPut<uint32_t>(window + 0x18, shown[i]);
      FakeHostPut<uint32_t>(list + 4 * i, window);
    }
    FakeHostPut<uint32_t>(manager + 0x20, list);
    FakeHostPut<int32_t>(manager + 0x28, second ? 2 : 1);
  }
  // Another record of the host, its fields told apart from the cockpit's.
  static HostAddress Record(int32_t type) {
    HostView v;
    std::memset(&v, 0, sizeof v);
    v.viewType = type;
    v.spotHeading = 0x8000;
    v.spotDistance = 150 * 256;
    v.spotHeight = 20 * 256;
    v.spotZoom = 64;
    v.rotation[0] = v.rotation[5] = v.rotation[10] = v.rotation[15] = 1.0f;
    const HostAddress at = FakeHostAlloc(sizeof(HostView));
    FakeHostPut<HostView>(at, v);
    return at;
  }
  static int Same(HostAddress at, const HostView& v) {
    const HostView now = FakeHostGet<HostView>(at);
    return std::memcmp(&now, &v, sizeof v) == 0;
  }

  // A place kept from a preset: 130 m high, heading 200, zoom 4, head pitch 10.
  void KeepPlace(double latitude, double longitude) const {
    WalkerState& s = e->walker;
    s.keepWalkerPosition = 1;
    s.walkerPosition = {latitude, longitude, 130.0};
    s.walkerBody = {0.0, 200.0, 0.0};
    s.walkerZoom = 4.0;
    s.walkerHeadPitch = 10.0;
  }

  // Offset of the walker's feet from the aircraft, metres east and north.
  Vec3 FromAircraft() const {
    const Vec3& p = e->walker.walkerPosition;
    return GeoToLocalDegrees({p.x, p.y, kEarthRadius}, {kAircraftLat, kAircraftLon, kEarthRadius});
  }
  double EyeAltitude() const {
    const int32_t whole = FakeHostGet<int32_t>(position + 20);
    const double fraction = FakeHostGet<uint32_t>(position + 16) / 4294967295.0;
    return whole < 0 ? whole - fraction : whole + fraction;
  }
};

}  // namespace

TEST(WalkingPilot, StartsLeftAndAheadOfTheAircraftOnTheGround) {
  struct Case {
    double heading;
    double east, north;
  };
  const Case cases[] = {{0.0, -10.0, 10.0}, {90.0, 10.0, 10.0}, {180.0, 10.0, -10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    Walk w(c.heading, 100.0);
    w.Step(0.1);
    const WalkerState& s = w.e->walker;
    EXPECT_EQ(1, s.walkActive);
    const Vec3 at = w.FromAircraft();
    EXPECT_NEAR(c.east, at.x, 1e-3);
    EXPECT_NEAR(c.north, at.z, 1e-3);
    EXPECT_EQ(100.0, s.walkerPosition.z);
    EXPECT_EQ(100.0, s.groundAltitude);
    EXPECT_EQ(c.heading, s.walkerBody.y);
    EXPECT_EQ(0.0, s.walkerBody.x);
    EXPECT_EQ(1.0, s.walkerZoom);
    EXPECT_EQ(0, std::memcmp(&s.savedView, &w.original, sizeof(HostView)));
    EXPECT_EQ(kWalkerViewType, w.Get().viewType);
    EXPECT_NEAR(101.7, w.EyeAltitude(), 1e-6);
  }
  // Variables 71, 72, 86 and 2 in that order, for the start only.
  Walk w;
  g_fakePanel.asked.clear();
  w.Steps(3, 0.1);
  EXPECT_EQ((std::vector<int32_t>{71, 72, 86, 2}), g_fakePanel.asked);
}

TEST(WalkingPilot, WalksTwoMetresASecondAndRunsAtTheRunningSpeed) {
  struct Case {
    int shift;
    double runningSpeed;
    double metres;
    int running;
  };
  // A running speed that no pilot runs (a registry text) is limited.
  const Case cases[] = {{0, 0.0, 2.0, 0},      {1, 0.0, 5.0, 1},       {1, 3.0, 3.0, 1},
                        {0, 3.0, 2.0, 0},      {1, 1000.0, 1000.0, 1}, {1, 1e300, 1000.0, 1},
                        {1, -1e300, -1000.0, 1}, {0, 1e300, 2.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    Walk w(90.0);
    w.e->walker.runningSpeed = c.runningSpeed;
    w.Step(0.0);
    const Vec3 start = w.FromAircraft();
    FakeSetModifiers(c.shift, 0, 0);
    w.e->move.moveForward = 1;
    // Each move creeps by under half a millimetre: the degree forms' own
    // values of pi and pi/2.
    w.Steps(4, 0.25);
    const Vec3 end = w.FromAircraft();
    // A kilometre east bends a few centimetres off the parallel.
    const double tolerance = 2e-3 + 1e-4 * std::fabs(c.metres);
    EXPECT_NEAR(c.metres, end.x - start.x, tolerance);  // along the heading: east
    EXPECT_NEAR(0.0, end.z - start.z, tolerance);
    EXPECT_EQ(c.running, w.e->walker.running);
    EXPECT_EQ(c.metres, w.e->walker.forwardSpeed);
  }
  // Backward and sideways, relative to the heading.
  Walk w(90.0);
  w.Step(0.0);
  const Vec3 start = w.FromAircraft();
  w.e->move.moveBackward = 1;
  w.e->move.stepLeft = 1;
  w.Step(1.0);
  const Vec3 end = w.FromAircraft();
  EXPECT_NEAR(-2.0, end.x - start.x, 1e-3);
  EXPECT_NEAR(2.0, end.z - start.z, 1e-3);  // left of east is north

  // Turning and walking in one step: the turn comes first.
  Walk turn(0.0);
  turn.Step(0.0);
  const Vec3 from = turn.FromAircraft();
  turn.e->move.headRight = 1;
  turn.e->move.moveForward = 1;
  turn.Step(1.0);  // 90 degrees right, then 2 m east
  const Vec3 to = turn.FromAircraft();
  EXPECT_NEAR(2.0, to.x - from.x, 1e-3);
  EXPECT_NEAR(0.0, to.z - from.z, 1e-3);
}

TEST(WalkingPilot, EyeHeightHasAFloorAndCrouchingOverridesIt) {
  Walk w;
  w.Step(0.1);
  w.e->move.moveDown = 1;
  w.Step(1.0);
  EXPECT_NEAR(-0.3, w.e->walker.eyeHeight, 1e-9);
  w.e->move.moveDown = 0;
  w.Step(0.1);
  EXPECT_EQ(1.7, w.e->walker.eyeHeight);
  w.e->move.moveUp = 1;
  w.Step(0.5);
  EXPECT_NEAR(2.7, w.e->walker.eyeHeight, 1e-9);
  EXPECT_NEAR(2.7, w.EyeAltitude(), 1e-6);
  w.e->move.moveUp = 0;
  w.e->move.crouch = 1;
  w.Step(0.1);
  EXPECT_NEAR(0.75, w.EyeAltitude(), 1e-6);
}

TEST(WalkingPilot, ClimbsOntoAnObjectAtOnceAndFallsTenMetresASecond) {
  Walk w(90.0);  // facing east
  w.Step(0.0);
  const Vec3 start = w.e->walker.walkerPosition;
  // A platform 12 m high from 50 m west of the start to 1.1 m east of it
  // (its reference point is the start rounded to floats).
  const float refLat = static_cast<float>(start.x), refLon = static_cast<float>(start.y);
  const double startEast = GeoToLocalDegrees({start.x, start.y, kEarthRadius}, {refLat, refLon, kEarthRadius}).x;
  FakeObjectList list(w.e, 1);
  list.Add(SquareInSphere(refLat, refLon, 0, 12, 60, -50, -20, static_cast<float>(startEast + 1.1), 20));
  w.Step(0.125);
  EXPECT_NEAR(12.0, w.e->walker.walkerPosition.z, 1e-6);  // lifted at once

  // Walk off its east edge: level, then 1.25 m a step down to the ground.
  w.e->move.moveForward = 1;
  std::vector<double> z;
  for (int i = 0; i < 40; ++i) {
    w.Step(0.125);
    z.push_back(w.e->walker.walkerPosition.z);
  }
  size_t first = 0;
  while (first < z.size() && z[first] > 12.0 - 1e-6) ++first;
  ASSERT_LT(first, z.size());
  // The surface is probed where the step ends: the fifth step of 0.25 m is off.
  EXPECT_EQ(4u, first);
  size_t steps = 0;
  for (size_t i = first; i < z.size() && z[i - 1] > 0.0; ++i, ++steps) {
    EXPECT_TRUE(z[i] == 0.0 || std::fabs(z[i - 1] - z[i] - 1.25) < 1e-9) << z[i - 1] << " -> " << z[i];
  }
  EXPECT_EQ(10u, steps);  // 12 m at 10 m/s: 1.2 s, in whole steps of 0.125 s
  EXPECT_EQ(0.0, z.back());
  w.e->move.moveForward = 0;

  // Back onto it: up again in one step.
  w.e->move.moveBackward = 1;
  int back = 0;
  while (w.e->walker.walkerPosition.z == 0.0 && back < 40) {
    w.Step(0.125);
    ++back;
  }
  EXPECT_NEAR(12.0, w.e->walker.walkerPosition.z, 1e-6);
  EXPECT_LT(back, 40);
}

TEST(WalkingPilot, HeadPitchIsHeldWithinSixtyAndHeadingIsNotFolded) {
  Walk w;
  w.Step(0.0);
  w.e->move.headDown = 1;
  w.Steps(4, 0.5);
  EXPECT_EQ(60.0, w.e->walker.walkerHeadPitch);
  w.e->move.headDown = 0;
  w.e->move.headUp = 1;
  w.Steps(6, 0.5);
  EXPECT_EQ(-60.0, w.e->walker.walkerHeadPitch);
  w.e->move.headUp = 0;
  w.e->move.headRight = 1;
  w.Steps(10, 0.5);
  EXPECT_NEAR(450.0, w.e->walker.walkerBody.y, 1e-9);
  w.e->move.headRight = 0;
  w.e->move.headLeft = 1;
  w.Steps(12, 0.5);
  EXPECT_NEAR(-90.0, w.e->walker.walkerBody.y, 1e-9);
}

TEST(WalkingPilot, BobFollowsTheStepsAndShrinksOnlyForShortSteps) {
  struct Case {
    double d;
    double factor;
  };
  // At 1 s the doubled bob is held at its amplitude (here the bob itself).
  const Case cases[] = {{0.1, 0.2}, {0.25, 0.5}, {0.5, 1.0}, {1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    Walk w;
    w.e->move.moveForward = 1;
    w.e->lastTime = 0.05;  // phase 30 degrees at the next step of 0.1
    w.Step(0.1);
    EXPECT_NEAR(std::sin(0.15 * 600.0 * kDegToRad) * 0.03, w.e->walker.bob, 1e-12);
    const double bob = w.e->walker.bob;
    w.e->move.moveForward = 0;
    w.Step(c.d);
    EXPECT_NEAR(bob * c.factor, w.e->walker.bob, 1e-12);
  }
}

TEST(WalkingPilot, BobStaysWithinItsAmplitudeWhenFramesAreFarApart) {
  struct Case {
    double lastTime;  // before the walking step of 0.1 s: the bob's phase
    double d;         // then 30 frames standing still
  };
  const Case cases[] = {{0.05, 0.6}, {0.35, 0.6}, {0.05, 1.0}, {0.35, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lastTime << " " << c.d);
    Walk w;
    w.e->move.moveForward = 1;
    w.e->lastTime = c.lastTime;
    w.Step(0.1);
    const double bob = w.e->walker.bob;
    ASSERT_NEAR(std::fabs(bob), 0.03, 1e-12);
    w.e->move.moveForward = 0;
    w.Steps(30, c.d);
    EXPECT_NEAR(bob, w.e->walker.bob, 1e-12);
    EXPECT_LE(std::fabs(w.e->walker.bob), 0.03);
  }
}

TEST(WalkingPilot, WritesTheEyeAndOrientationIntoTheHost) {
  Walk w(30.0, 5.0);
  HostAddress sub = FakeHostAlloc(0x130);
  HostView v = w.Get();
  v.subRecord = sub;
  v.directionStep = 3;
  w.Put(v);
  w.e->walker.keepWalkerPosition = 1;
  w.e->walker.walkerPosition = {47.5, -122.25, 5.0};
  w.e->walker.walkerBody = {0.0, 30.0, 0.0};
  w.e->walker.walkerHeadPitch = 0.0;
  w.e->walker.walkerZoom = 2.0;
  w.e->move.headDown = 1;
  w.Step(0.25);  // pitch 15
  const double eye = 5.0 + 1.7;

  uint8_t expected[24];
  HostAddress scratch = FakeHostAlloc(24);
  EncodeHostPosition(47.5, -122.25, eye, scratch);
  std::memcpy(expected, FakeHostBytes(scratch, 24), 24);
  EXPECT_EQ(0, std::memcmp(expected, FakeHostBytes(w.position, 24), 24));
  EXPECT_EQ(0, std::memcmp(expected, FakeHostBytes(w.view + 0xBC, 24), 24));
  EXPECT_EQ(0, std::memcmp(expected, FakeHostBytes(w.view + 0xE0, 24), 24));
  EXPECT_EQ(0u, FakeHostGet<uint32_t>(w.orientation));
  EXPECT_EQ(0u, FakeHostGet<uint32_t>(w.orientation + 4));
  EXPECT_EQ(HostAngle32(30.0), FakeHostGet<uint32_t>(w.orientation + 8));

  const HostView after = w.Get();
  EXPECT_EQ(kWalkerViewType, after.viewType);
  EXPECT_EQ(0, after.directionStep);
  EXPECT_EQ(7, after.hostField28);
  EXPECT_EQ(0, after.spotZoom);  // 2 / 64 truncated
  const Matrix4 r = MultiplyMatrix(RotationMatrixX(15.0 * kDegToRad), RotationMatrixY(30.0 * kDegToRad));
  const int idx[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
  for (int i : idx) EXPECT_EQ(r.m[i], after.rotation[i]) << i;
  EXPECT_EQ(1.0f, after.rotation[15]);  // row 3 is the saved view's

  const Matrix4 g = MultiplyMatrix(RotationMatrixX(-15.0 * kDegToRad), RotationMatrixY(-30.0 * kDegToRad));
  const Matrix4 m = MultiplyMatrix(ScaleMatrix({1.0, 0.75, 0.25}), g);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], FakeHostGet<float>(w.matrix + 4 * i)) << i;

  EXPECT_EQ(47.5, FakeHostGet<double>(sub + 0xA0));
  EXPECT_EQ(-122.25, FakeHostGet<double>(sub + 0xA8));
  EXPECT_NEAR(eye / 1000.0, FakeHostGet<double>(sub + 0xB0), 1e-15);
  const double u = ((-122.25 + 180.0) / 360.0) * 0.75;
  const double vv = (1.0 - (47.5 + 90.0) / 180.0) * 0.5;
  EXPECT_EQ(u, FakeHostGet<double>(sub + 0x118));
  EXPECT_EQ(vv, FakeHostGet<double>(sub + 0x120));
  EXPECT_EQ(static_cast<int32_t>(u * 1073741824.0), FakeHostGet<int32_t>(sub + 0x128));
  EXPECT_EQ(static_cast<int32_t>(vv * 1073741824.0), FakeHostGet<int32_t>(sub + 0x12C));
}

TEST(WalkingPilot, UnknownAddressesAndAViewWithoutScaleAreSafe) {
  Walk w;
  w.e->host.walkerPositionAddress = 0;
  w.e->host.walkerOrientationAddress = 0;
  HostView v = w.Get();
  v.scaleDenominator = 0;
  v.subRecord = 0x7000;  // points nowhere: left alone
  w.Put(v);
  const int writes = FakeHostWriteCount();
  w.Step(0.1);
  EXPECT_GT(FakeHostWriteCount(), writes);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(FakeHostGet<float>(w.matrix + 4 * i))) << i;
  EXPECT_EQ(1.0f, FakeHostGet<float>(w.matrix + 20));  // vertical scale taken as 1
  EXPECT_EQ(0, FakeHostFailedReads());  // the sub-record pointer was probed, not followed

  // No G3D.DLL yet: the matrix stays as it was.
  Walk x;
  x.e->host.viewMatrixAddress = 0;
  x.Step(0.1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(0.0f, FakeHostGet<float>(x.matrix + 4 * i));
}

TEST(WalkingPilot, EndingTheWalkRestoresTheSavedViewExactly) {
  Walk w(45.0);
  w.e->move.moveForward = 1;
  w.e->move.headRight = 1;
  w.Steps(5, 0.1);
  // The host changes the view meanwhile; the walk overwrites it.
  HostView v = w.Get();
  v.cockpitZoom = 99;
  v.eyeBase[0] = 1000;
  w.Put(v);
  w.Step(0.1);
  w.e->walker.walkRequested = 0;
  w.Step(0.1);
  EXPECT_EQ(0, w.e->walker.walkActive);
  const HostView after = w.Get();
  EXPECT_EQ(0, std::memcmp(&after, &w.original, sizeof(HostView)));
  // Idle: nothing more is written.
  const int writes = FakeHostWriteCount();
  w.Step(0.1);
  EXPECT_EQ(writes, FakeHostWriteCount());
}

TEST(WalkingPilot, AnotherRecordShownEndsTheWalkAndTheWalkWritesOnlyItsOwn) {
  // After the walk, the host shows the spot record in window 1; window 2
  // shows the walk's record or nothing. Later window 1 shows the walk's
  // record again. A type of 0 leaves the record's as it is.
  struct Case {
    const char* what;
    int stillShown;
    int32_t typeMeanwhile;
    int restoredAtOnce;
    int32_t typeWhenBack;
    int restoredWhenBack;
  };
  const Case cases[] = {
      {"not shown, back as the walker's", 0, 0, 0, 0, 1},
      {"still shown as the walker's", 1, 0, 1, 0, 1},
      {"still shown, made a tower view by the host", 1, kViewTypeTower, 0, 0, 0},
      {"not shown, back as a cockpit the host made", 0, 0, 0, kViewTypeCockpit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walk w(90.0);
    w.e->move.moveForward = 1;
    w.Steps(3, 0.1);
    ASSERT_EQ(kWalkerViewType, w.Get().viewType);
    const HostAddress spot = Walk::Record(kViewTypeSpot);
    const HostView spotAsMade = FakeHostGet<HostView>(spot);
    if (c.typeMeanwhile) FakeHostPut<int32_t>(w.view + offsetof(HostView, viewType), c.typeMeanwhile);
    const HostView walkRecordLeft = w.Get();
    w.Show(spot, c.stillShown ? w.view : 0);
    w.Step(0.1);
    EXPECT_EQ(0, w.e->walker.walkActive);
    EXPECT_EQ(0, w.e->walker.walkRequested);  // no new walk starts in the spot record
    EXPECT_EQ(1, w.e->walker.walkEndedByHost);
    EXPECT_TRUE(Walk::Same(spot, spotAsMade));
    EXPECT_TRUE(Walk::Same(w.view, c.restoredAtOnce ? w.original : walkRecordLeft));
    w.Steps(3, 0.1);
    EXPECT_TRUE(Walk::Same(spot, spotAsMade));

    if (c.typeWhenBack) FakeHostPut<int32_t>(w.view + offsetof(HostView, viewType), c.typeWhenBack);
    const HostView whenBack = w.Get();
    w.Show(w.view);
    w.Step(0.1);
    EXPECT_TRUE(Walk::Same(w.view, c.restoredAtOnce || c.restoredWhenBack ? w.original : whenBack));
  }
}

TEST(WalkingPilot, AWalkInAnotherRecordKeepsTheFirstRecordsRestore) {
  Walk w;
  w.Steps(3, 0.1);
  const HostAddress spot = Walk::Record(kViewTypeSpot);
  w.Show(spot);
  w.Step(0.1);
  ASSERT_EQ(kWalkerViewType, w.Get().viewType);  // not shown: waits
  // The pilot walks again from the record now shown (made a cockpit).
  FakeHostPut<int32_t>(spot + offsetof(HostView, viewType), kViewTypeCockpit);
  const HostView spotAtStart = FakeHostGet<HostView>(spot);
  w.e->walker.walkRequested = 1;
  w.Step(0.1);
  ASSERT_EQ(1, w.e->walker.walkActive);
  ASSERT_EQ(kWalkerViewType, FakeHostGet<int32_t>(spot + offsetof(HostView, viewType)));
  // The first record is shown again: it is given back, the second walk ends.
  w.Show(w.view);
  w.Step(0.1);
  EXPECT_TRUE(Walk::Same(w.view, w.original));
  EXPECT_EQ(0, w.e->walker.walkActive);
  w.Show(spot);
  w.Step(0.1);
  EXPECT_TRUE(Walk::Same(spot, spotAtStart));
}

// The frame after the host showed another record: the settings' flag is
// off before the footsteps are chosen, and no walk starts again.
TEST(WalkingPilot, AnotherRecordShownSwitchesTheExternalViewOffInThatFrame) {
  FakeViewScene f(kViewTypeCockpit);
  std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", "C:\\FS9");
  FakeSoundInstallFiles("C:\\FS9");
  Settings& s = Module().settings;
  s.InternalViewActive = 1;
  s.ExternalPilotView = 1;
  s.SoundOn = 1;
  f.e->move.moveForward = 1;
  uint32_t ms = 0;
  auto frame = [&ms]() {
    ms += 100;
    FakeSetTimeMs(ms);
    RunFrameUpdate();
  };
  for (int i = 0; i < 60; ++i) frame();
  ASSERT_EQ(1, f.e->walker.walkActive);
  ASSERT_EQ(1, EffectSoundSlot(EffectSoundId::Walk)->loopActive);
  const HostAddress spot = Walk::Record(kViewTypeSpot);
  const HostView spotAsMade = FakeHostGet<HostView>(spot);
  FakeHostPut<uint32_t>(FakeHostGet<uint32_t>(f.manager + 0x20), [&] {
    const HostAddress window = FakeHostAlloc(0x20);
    FakeHostPut<uint32_t>(window + 0x18, spot);
    return window;
  }());
  frame();
  EXPECT_EQ(0, s.ExternalPilotView);
  EXPECT_EQ(0, f.e->walker.walkEndedByHost);
  EXPECT_EQ(0, EffectSoundSlot(EffectSoundId::Walk)->loopActive);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(0, f.e->walker.walkActive);
  EXPECT_TRUE(Walk::Same(spot, spotAsMade));
}

TEST(WalkingPilot, NoActiveViewChangesNothing) {
  Walk w;
  FakeHostPut<int32_t>(w.layoutMode, 6);
  w.e->frameDt = 0.1;
  EXPECT_EQ(0, UpdateWalkingPilot(w.e));
  EXPECT_EQ(0, w.e->walker.walkActive);
  FakeHostPut<int32_t>(w.layoutMode, 3);
  w.Step(0.1);
  EXPECT_EQ(1, w.e->walker.walkActive);
  FakeHostPut<int32_t>(w.layoutMode, 6);
  w.e->walker.walkRequested = 0;
  EXPECT_EQ(0, UpdateWalkingPilot(w.e));
  EXPECT_EQ(1, w.e->walker.walkActive);  // restored once a view is back
}

TEST(WalkingPilot, PresetStartKeepsPositionOrientationAndZoom) {
  Walk w(90.0, 100.0);
  w.KeepPlace(47.52, -122.27);  // 2.5 km away
  w.Step(0.0);
  const WalkerState& s = w.e->walker;
  EXPECT_EQ(0, s.keepWalkerPosition);
  EXPECT_NEAR(47.52, s.walkerPosition.x, 1e-12);
  EXPECT_NEAR(-122.27, s.walkerPosition.y, 1e-12);
  EXPECT_EQ(130.0, s.walkerPosition.z);  // above the ground: falls from here (d was 0)
  EXPECT_EQ(200.0, s.walkerBody.y);
  EXPECT_EQ(4.0, s.walkerZoom);
  EXPECT_EQ(10.0, s.walkerHeadPitch);
  EXPECT_EQ(100.0, s.groundAltitude);
}

// A preset recalled in the air and kept until a landing far away: where
// the host has no scenery loaded, the walk starts beside the aircraft.
TEST(WalkingPilot, AKeptPlaceFartherThanFiveKilometresIsDropped) {
  struct Case {
    double north, east;  // m from the aircraft
    int kept;
  };
  const Case cases[] = {{4990.0, 0.0, 1}, {0.0, -4990.0, 1}, {5010.0, 0.0, 0}, {3600.0, 3600.0, 0}, {170000.0, 0.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.north << " " << c.east);
    Walk w(90.0, 100.0);
    const Vec3 place = LocalToGeoDegrees({kAircraftLat, kAircraftLon, 0.0}, {c.east, 0.0, c.north});
    w.KeepPlace(place.x, place.y);
    w.Step(0.0);
    const WalkerState& s = w.e->walker;
    EXPECT_EQ(0, s.keepWalkerPosition);
    const Vec3 at = w.FromAircraft();
    EXPECT_NEAR(c.kept ? c.east : 10.0, at.x, 1e-2);  // chord and arc
    EXPECT_NEAR(c.kept ? c.north : 10.0, at.z, 1e-2);
    EXPECT_EQ(c.kept ? 130.0 : 100.0, s.walkerPosition.z);
    EXPECT_EQ(c.kept ? 200.0 : 90.0, s.walkerBody.y);
    EXPECT_EQ(c.kept ? 4.0 : 1.0, s.walkerZoom);
    EXPECT_EQ(c.kept ? 10.0 : 0.0, s.walkerHeadPitch);
  }
}

// The walk ends in the frame the internal view functions go off, not at
// their next step: the view is not left frozen with neither item checked.
TEST(WalkingPilot, InternalViewOffWhileWalkingRestoresInThatFrame) {
  FakeViewScene f(kViewTypeCockpit);
  Settings& s = Module().settings;
  s.InternalViewActive = 1;
  s.ExternalPilotView = 1;
  uint32_t ms = 0;
  for (int i = 0; i < 30; ++i) {
    ms += 100;
    FakeSetTimeMs(ms);
    RunFrameUpdate();
  }
  ASSERT_EQ(1, f.e->walker.walkActive);
  ASSERT_EQ(kWalkerViewType, f.Get().viewType);
  const HostView saved = f.e->walker.savedView;
  EXPECT_EQ(kViewTypeCockpit, saved.viewType);
  s.InternalViewActive = 0;
  ms += 100;
  FakeSetTimeMs(ms);
  RunFrameUpdate();
  EXPECT_EQ(0, f.e->walker.walkActive);
  EXPECT_EQ(0, s.ExternalPilotView);
  HostView after = f.Get();
  EXPECT_EQ(0, std::memcmp(&after, &saved, sizeof(HostView)));
  // Off, nothing more is written; on again, no walk comes back.
  const int writes = FakeHostWriteCount();
  for (int i = 0; i < 2; ++i) {
    ms += 100;
    FakeSetTimeMs(ms);
    RunFrameUpdate();
  }
  EXPECT_EQ(writes, FakeHostWriteCount());
  s.InternalViewActive = 1;
  ms += 100;
  FakeSetTimeMs(ms);
  RunFrameUpdate();
  EXPECT_EQ(0, f.e->walker.walkActive);
  EXPECT_EQ(kViewTypeCockpit, f.Get().viewType);
}

TEST(WalkingPilot, ATrackedHeadTurnsTheViewNotTheWalkingDirection) {
  struct Row {
    double trackedHeading, trackedPitch, headPitch;
    double viewHeading, viewPitch;
  } rows[] = {
      {30.0, 10.0, 20.0, 30.0, 30.0},
      {-45.0, 50.0, 20.0, -45.0, 60.0},    // the head's pitch stays within 60
      {0.0, -80.0, -10.0, 0.0, -60.0},
  };
  for (const Row& row : rows) {
    Walk w(0.0);
    w.Step(0.1);
    w.e->trackerSettings.on = 1;
    w.e->tracker.out[kHeadHeading] = row.trackedHeading;
    w.e->tracker.out[kHeadPitch] = row.trackedPitch;
    w.e->walker.walkerHeadPitch = row.headPitch;
    w.e->move.moveForward = 1;
    const Vec3 before = w.FromAircraft();
    w.Step(0.5);
    // He walks north, his body heading 0, whatever the head does.
    const Vec3 after = w.FromAircraft();
    EXPECT_NEAR(after.x - before.x, 0.0, 1e-3);
    EXPECT_NEAR(after.z - before.z, 1.0, 1e-3);
    EXPECT_EQ(0.0, w.e->walker.walkerBody.y);
    EXPECT_EQ(row.headPitch, w.e->walker.walkerHeadPitch);
    EXPECT_EQ(0u, FakeHostGet<uint32_t>(w.orientation + 8));
    const Matrix4 r =
        MultiplyMatrix(RotationMatrixX(row.viewPitch * kDegToRad), RotationMatrixY(row.viewHeading * kDegToRad));
    const HostView v = w.Get();
    const int idx[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i : idx) EXPECT_FLOAT_EQ(r.m[i], v.rotation[i]) << i;
    const Matrix4 g =
        MultiplyMatrix(RotationMatrixX(-row.viewPitch * kDegToRad), RotationMatrixY(-row.viewHeading * kDegToRad));
    const Matrix4 m = MultiplyMatrix(ScaleMatrix({1.0, 0.75, 0.5}), g);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], FakeHostGet<float>(w.matrix + 4 * i)) << i;
  }
}
