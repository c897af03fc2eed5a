// The motion effects in the eyepoint's path: once per engine step, added to
// what is written and taken off what is read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/eyepoint.h"
#include "engine/head_offsets.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "engine/view_math.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/host_vars.h"
#include "input/input_codes.h"
#include "input/process_input.h"
#include "host/window_messages.h"
#include "math/units.h"

namespace {

std::map<int32_t, double>& g_values = g_fakePanel.values;

MotionSettings AllOn() {
  MotionSettings s = {1, 1.0, 1, 1.0, 2.0, 0.2, 1, 1.0, 1, 1.0, 0, 1.0, 1, 1.0, 1};
  return s;
}

// What the frame update does around the engine's step: the variables
// refreshed, then one step at the clock's new time.
void Frame(ViewEngine* e, uint32_t* ms, uint32_t stepMs = 16) {
  *ms += stepMs;
  FakeSetTimeMs(*ms);
  for (int slot = 0; slot < kVarBuffetSource; ++slot) RefreshHostVar(static_cast<HostVarSlot>(slot));
  StepViewEngine(e);
}

// Level at 60 m/s, then a 30 degree turn to the right with 2 g from frame 50.
void FlightAt(int frame) {
  g_values[551] = 60.0 / kMetresPerFoot;
  g_values[351] = (frame < 50 ? 1.0 : 2.0) * kHostLoadFactorScale;
  g_values[79] = frame < 50 ? 0.0 : -30.0;
  g_values[86] = frame < 50 ? 10.0 : 10.0 + 0.09 * (frame - 50);
  g_values[73] = 1000.0;
}

// Frames from..to of the flight above.
void FlyFrames(ViewEngine* e, uint32_t* ms, int from, int to) {
  for (int k = from; k < to; ++k) {
    FlightAt(k);
    Frame(e, ms);
  }
}

std::vector<HostView> FlyRecording(const MotionSettings& s, int frames) {
  FakeViewScene f(2);
  f.e->motion.settings = s;
  uint32_t ms = 100000;
  std::vector<HostView> views;
  for (int k = 0; k < frames; ++k) {
    FlightAt(k);
    Frame(f.e, &ms);
    views.push_back(f.Get());
  }
  return views;
}

HeadAngles ShownAngles(const HostView& v) {
  const float rows[9] = {v.rotation[0], v.rotation[1], v.rotation[2], v.rotation[4], v.rotation[5],
                         v.rotation[6], v.rotation[8], v.rotation[9], v.rotation[10]};
  return MatrixToHeadAngles(rows);
}

void ShowAngles(HostView& v, double heading, double pitch) {
  const Matrix4 m = MultiplyMatrix(RotationMatrixY(heading * kDegToRad), RotationMatrixX(pitch * kDegToRad));
  for (int i = 0; i < 16; ++i) v.rotation[i] = m.m[i];
}

}  // namespace

TEST(MotionEyepoint, OffOrAtIntensityZeroTheViewIsBitForBitAsWithout) {
  const std::vector<HostView> without = FlyRecording(MotionSettings{}, 300);
  MotionSettings zero = AllOn();
  zero.intensity = 0.0;
  const std::vector<HostView> atZero = FlyRecording(zero, 300);
  MotionSettings off = AllOn();
  off.on = 0;
  const std::vector<HostView> switchedOff = FlyRecording(off, 300);
  const std::vector<HostView> on = FlyRecording(AllOn(), 300);
  int differ = 0;
  for (size_t k = 0; k < without.size(); ++k) {
    EXPECT_EQ(0, std::memcmp(&without[k], &atZero[k], sizeof(HostView))) << k;
    EXPECT_EQ(0, std::memcmp(&without[k], &switchedOff[k], sizeof(HostView))) << k;
    differ += std::memcmp(&without[k], &on[k], sizeof(HostView)) != 0;
  }
  EXPECT_GT(differ, 100);  // switched on, they do move the view
}

TEST(MotionEyepoint, WrittenEyeAndLookCarryTheOffsetsInTheCockpitOnly) {
  FakeViewScene f(2);
  f.e->motion.settings = AllOn();
  uint32_t ms = 100000;
  FlyFrames(f.e, &ms, 0, 400);
  const HostView v = f.Get();
  const double shownY = (v.eyeBase[1] + v.eyeAdjust[1]) / 256.0;
  // 2 g sustained: the head down by the share that stays, to one field step.
  EXPECT_LT(f.e->motion.eye.y, -2.0e-3);
  EXPECT_NEAR(shownY, f.e->cockpit.eye.y + f.e->motion.eye.y, 1.0 / 256.0);
  EXPECT_GT(f.e->motion.look.y, 6.5);  // looking into the right turn
  const double shown = ShownAngles(v).heading;
  EXPECT_NEAR(AngleDifference(shown, f.e->cockpit.look.y), f.e->motion.look.y + f.e->effects.latencyOffset.y, 0.01);

  // The spot view gets none of them.
  AddedHeadOffsets added;
  EXPECT_EQ(0, SumAddedHeadOffsets(f.e, kViewTypeSpot, &added));
  EXPECT_EQ(1, SumAddedHeadOffsets(f.e, kViewTypeCockpit, &added));
}

TEST(MotionEyepoint, HostViewChangesLeaveTheBaseEyeAndSumThePans) {
  FakeViewScene f(2);
  f.e->motion.settings = AllOn();
  f.e->motion.settings.intensity = 2.0;  // offsets of several field steps
  f.e->motion.settings.gLoadGain = 2.0;
  f.e->effects.latencyRate = 0.0;  // the host's own effects stay off for the sum
  uint32_t ms = 100000;
  FlyFrames(f.e, &ms, 0, 400);
  const Vec3 eye = f.e->cockpit.eye;
  const double look = f.e->cockpit.look.y;
  ASSERT_LT(f.e->motion.eye.y, -3.0 / 256.0);
  // 100 pans of 1 degree by the host's view keys, a frame apart.
  for (int k = 0; k < 100; ++k) {
    HostView v = f.Get();
    const HeadAngles a = ShownAngles(v);
    ShowAngles(v, a.heading + 1.0, a.pitch);
    f.Put(v);
    FlightAt(400 + k);
    Frame(f.e, &ms);
  }
  EXPECT_EQ(eye.x, f.e->cockpit.eye.x);
  EXPECT_EQ(eye.y, f.e->cockpit.eye.y);
  EXPECT_EQ(eye.z, f.e->cockpit.eye.z);
  EXPECT_NEAR(100.0, f.e->cockpit.look.y - look, 0.1);
  EXPECT_LT(f.e->motion.weight, 0.1);  // the host's own view change is the pilot's
  // The host moving the eye itself is taken, less the offsets.
  HostView v = f.Get();
  v.eyeAdjust[0] = static_cast<int16_t>(v.eyeAdjust[0] + 64);
  f.Put(v);
  Frame(f.e, &ms);
  EXPECT_NEAR(eye.x + 0.25, f.e->cockpit.eye.x, 1.0 / 256.0);
}

TEST(MotionEyepoint, MouseLookWheelAndButtonsMakeTheEffectsGiveWay) {
  struct Row {
    const char* what;
    std::function<void(ViewEngine*)> input;
  };
  const Row rows[] = {
      {"unchecked update (mouse look, wheel, preset)", [](ViewEngine* e) { UpdateEyepoint(e, 0); }},
      {"Pilot command", [](ViewEngine* e) { e->move.headRight = 1; }},
      {"button held", [](ViewEngine* e) {
         const WindowHandle view = static_cast<WindowHandle>(0x5150);
         FakeSetWindowClass(view, "FS98CHILD");
         ProcessInput(e, view, kMsgLButtonDown, 0, 0);
       }},
  };
  for (const Row& r : rows) {
    FakeViewScene f(2);
    f.e->motion.settings = AllOn();
    uint32_t ms = 100000;
    FlyFrames(f.e, &ms, 0, 400);
    ASSERT_EQ(1.0, f.e->motion.weight) << r.what;
    r.input(f.e);
    for (int k = 0; k < 13; ++k) Frame(f.e, &ms);  // 0.21 s
    EXPECT_LT(f.e->motion.weight, 0.1) << r.what;
    f.e->move.headRight = 0;
  }
}
