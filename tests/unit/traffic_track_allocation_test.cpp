// No frame may allocate: this test program's global operator new counts
// while a frame runs, and the heaviest realistic frames must leave it at 0.
#include <gtest/gtest.h>

#include "core/module_state.h"
#include "fake/camera_scene.h"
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
