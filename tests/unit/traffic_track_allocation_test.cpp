// No frame may allocate: this test program's global operator new counts
// while a frame runs, and the heaviest realistic frames must leave it at 0.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_tracker.h"
#include "host/import_table.h"
#include "unit/allocation_count.h"

TEST(TrafficTrackFrames, HeaviestFramesAllocateNothing) {
  SetUpHeaviestFrame(512);
  uint32_t ms = 2000;
  // The fake host fills its own tables in the first frames, and the sound
  // device is made once, at the first sound step after 5 s.
  for (int i = 0; i < 300; ++i) RunHeaviestFrame(ms += 16);
  ASSERT_NE(Module().engine.cockpit.look.y, 0.0);  // the traffic view did turn the head

  ASSERT_TRUE(AllocationsAreCounted());
  StartCountingAllocations();
  for (int i = 0; i < 2000; ++i) RunHeaviestFrame(ms += 16);
  EXPECT_EQ(StopCountingAllocations(), 0);
  ImportTable[1] = 0;
}

// The motion effects on, every one of them, with a touchdown and its thump.
TEST(TrafficTrackFrames, FramesWithTheMotionEffectsAllocateNothing) {
  SetUpHeaviestFrame(0);
  Settings& s = Module().settings;
  s.MotionEffectsOn = 1;
  s.MotionLevelHeadOn = 1;
  std::map<int32_t, double>& v = g_fakePanel.values;
  v[60] = 0.0;  // in the air
  v[86] = 0.0;  // (every key the loop sets exists before the count)
  v[351] = 1.5 * 624.0;
  v[79] = -30.0;
  v[551] = 200.0;
  v[553] = -20.0;
  uint32_t ms = 2000;
  for (int i = 0; i < 400; ++i) RunHeaviestFrame(ms += 16);
  ASSERT_NE(Module().engine.motion.look.y, 0.0);  // looking into the turn

  StartCountingAllocations();
  for (int i = 0; i < 2000; ++i) {
    v[60] = (i / 200) % 2;  // a touchdown every 6.4 s
    v[86] = std::fmod(i * 0.1, 360.0);
    RunHeaviestFrame(ms += 16);
  }
  EXPECT_EQ(StopCountingAllocations(), 0);
  EXPECT_GT(Module().engine.motion.touchdowns, 2);
  ImportTable[1] = 0;
}

// Head tracking on, a new pose every frame, the tracker lost and found again.
TEST(TrafficTrackFrames, FramesWithHeadTrackingAllocateNothing) {
  SetUpHeaviestFrame(0);
  Settings& s = Module().settings;
  s.HeadTrackerOn = 1;
  s.HeadTrackerAutoCentre = 1;
  FakeTrackerCreate(kFreeTrackMemoryName, sizeof(FreeTrackMemory));
  FreeTrackPose* pose = reinterpret_cast<FreeTrackPose*>(FakeTrackerBytes());
  uint32_t ms = 2000;
  auto Frame = [&](int i) {
    if (i % 600 < 400) {  // then 400 frames lost
      pose->yaw = static_cast<float>(0.3 * std::sin(i * 0.01));
      pose->x = static_cast<float>(40.0 * std::cos(i * 0.013));
      pose->dataId += 1;
    }
    RunHeaviestFrame(ms += 16);
  };
  for (int i = 0; i < 300; ++i) Frame(i);
  ASSERT_NE(Module().engine.tracker.out[kHeadHeading], 0.0);  // the head is tracked
  StartCountingAllocations();
  for (int i = 300; i < 2300; ++i) Frame(i);
  EXPECT_EQ(StopCountingAllocations(), 0);
  ImportTable[1] = 0;
}
