// The host's frame message and the module's reading of the host variables.
#include <gtest/gtest.h>

#include "e2e/standin_run.h"

TEST(Frame, NoLookupDuringTheFirstTwoSeconds) {
  // The first frame counts one second, each later one 0.1 s: the eleventh
  // reaches two seconds.
  StandinRun run = RunStandin(
      "registry-clear\n"
      "load\n"
      "frames 14 dt 0.1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 14u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(frames[i].lookups, 0) << "frame " << frames[i].number;
  for (int i = 10; i < 14; ++i) EXPECT_EQ(frames[i].lookups, 15) << "frame " << frames[i].number << run.Dump();
}

TEST(Frame, HostVariablesAreReadInTableOrder) {
  StandinRun run = RunStandin(
      "registry-clear\n"
      "load\n"
      "frames 12 dt 0.1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 12u);
  const std::vector<int> order = {60, 71, 72, 73, 86, 77, 79, 832, 551, 552, 553, 2, 343, 68, 351};
  EXPECT_EQ(frames[11].ids, order) << run.Dump();
}

TEST(Frame, MessageToAnyWindowRunsOneFrameAndIsPassedOn) {
  StandinRun run = RunStandin(
      "registry-clear\n"
      "load\n"
      "frames 11 dt 0.1\n"
      "frames 2 dt 0.1 to child\n"
      "frames 2 dt 0.1 to main\n"
      "frame-send to child\n"
      "frame-send to main\n"
      "frames 1 dt 10\n"  // a long pause costs no real time
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 18u);
  const char* to[] = {"child", "child", "main", "main", "child", "main", "child"};
  const char* via[] = {"post", "post", "post", "post", "send", "send", "post"};
  for (int i = 11; i < 18; ++i) {
    SCOPED_TRACE("frame " + std::to_string(frames[i].number));
    EXPECT_EQ(frames[i].to, to[i - 11]);
    EXPECT_EQ(frames[i].via, via[i - 11]);
    EXPECT_EQ(frames[i].lookups, 15);
    EXPECT_EQ(frames[i].passed, 1);  // the host's window procedure saw it too
  }
}
