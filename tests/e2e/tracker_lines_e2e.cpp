// The stand-in's head tracker: the memory it makes under the tracker's name,
// the poses it writes there in the tracker's own units and signs, and its
// counter, which moves with every frame unless the tracker is frozen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

}  // namespace

TEST(TrackerLines, TheTrackerWritesItsPoseAndCounterWhereAReaderFindsThem) {
  StandinRun run = RunStandin(
      "record-tracker\n"
      "tracker start\n"
      "record-tracker\n"
      "tracker pose 10 -5 2.5 40 -20 30\n"
      "record-tracker\n"
      "frames 3\n"
      "record-tracker\n"
      "tracker freeze\n"
      "frames 3\n"
      "record-tracker\n"
      "tracker pose -90 45 -180 -1000 0 0.5\n"
      "frames 1\n"
      "record-tracker\n"
      "tracker stop\n"
      "record-tracker\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> seen = run.With("tracker-memory");
  ASSERT_EQ(seen.size(), 7u) << run.Dump();
  EXPECT_EQ(seen[0], "tracker-memory absent");
  EXPECT_EQ(Field(seen[1], "counter"), "0") << seen[1];
  EXPECT_EQ(Field(seen[1], "cam"), "100,250") << seen[1];
  const double kRad = 3.14159265358979323846 / 180.0;
  struct Expected {
    int line;
    unsigned counter;
    double yaw, pitch, roll, x, y, z;  // degrees and mm
  } rows[] = {
      {2, 1, 10, -5, 2.5, 40, -20, 30},
      {3, 4, 10, -5, 2.5, 40, -20, 30},          // three frames, three counts
      {4, 4, 10, -5, 2.5, 40, -20, 30},          // frozen: still
      {5, 6, -90, 45, -180, -1000, 0, 0.5},      // the pose's count and a frame's
  };
  for (const Expected& e : rows) {
    const std::string& l = seen[e.line];
    EXPECT_EQ(Field(l, "counter"), std::to_string(e.counter)) << l;
    EXPECT_NEAR(Number(l, "yaw"), e.yaw * kRad, 1e-6) << l;
    EXPECT_NEAR(Number(l, "pitch"), e.pitch * kRad, 1e-6) << l;
    EXPECT_NEAR(Number(l, "roll"), e.roll * kRad, 1e-6) << l;
    EXPECT_NEAR(Number(l, "x"), e.x, 1e-3) << l;
    EXPECT_NEAR(Number(l, "y"), e.y, 1e-3) << l;
    EXPECT_NEAR(Number(l, "z"), e.z, 1e-3) << l;
  }
  EXPECT_EQ(seen[6], "tracker-memory absent");  // nobody holds it any more
  // Each line says what it left in the memory.
  EXPECT_EQ(Field(run.First("tracker pose "), "counter"), "1") << run.Dump();
  EXPECT_EQ(Field(run.First("tracker freeze "), "counter"), "4") << run.Dump();
  EXPECT_TRUE(run.Has("tracker stop")) << run.Dump();
}

TEST(TrackerLines, APoseOrFreezeWithoutATrackerIsABadLine) {
  const char* lines[] = {"tracker pose 1 2 3 4 5 6", "tracker freeze"};
  for (const char* line : lines) {
    StandinRun run = RunStandin(std::string(line) + "\nnote not reached\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.exitCode, 4u) << line;
    EXPECT_EQ(run.Count("note not reached"), 0) << run.Dump();
  }
  StandinRun stop = RunStandin("tracker stop\n");
  EXPECT_TRUE(stop.Has("tracker stop not-started")) << stop.Dump();
}
