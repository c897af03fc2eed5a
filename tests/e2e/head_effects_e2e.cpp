// Head effects of the real module in the stand-in's virtual cockpit: what
// the host's view shows while the aircraft moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "e2e/standin_run.h"

namespace {

// Head latency only: no turbulence or buffeting draws; 1000 m up.
const char kLatencyOnly[] =
    "option record-tower off\n"
    "registry-set GroundTurbOn 0\n"
    "registry-set BuffetTurbOn 0\n"
    "registry-set ViewTurbRate 1.0\n"
    "var 73 1000\n"
    "load\n"
    "command InternalPilotView post\n"
    "frames 12 dt 0.1\n";

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

bool Finite(const std::string& line) {
  return line.find("nan") == std::string::npos && line.find("inf") == std::string::npos;
}

}  // namespace

TEST(HeadEffects, PitchUpShowsALatencyOffsetThatDecaysBack) {
  StandinRun run = RunStandin(std::string(kLatencyOnly) +
                              "var-ramp 77 0 -10\n"  // the nose comes up 10 degrees
                              "frames 5 dt 0.1\n"
                              "var 77 -10\n"
                              "frames 60 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 77u) << run.Dump();
  EXPECT_NEAR(Number(views[11], "pitch"), 0.0, 0.01) << views[11];
  double largest = 0.0;
  for (size_t i = 12; i < 20; ++i) largest = std::fmax(largest, std::fabs(Number(views[i], "pitch")));
  // Two degrees a frame at rate 1: the head lags by several degrees.
  EXPECT_GT(largest, 3.0) << run.Dump();
  EXPECT_LE(largest, 20.0);
  EXPECT_NEAR(Number(views.back(), "pitch"), 0.0, 0.05) << views.back();
  // Only the pitch lags: looking ahead, the heading and bank stay put.
  for (size_t i = 12; i < views.size(); ++i) {
    double heading = Number(views[i], "heading");
    EXPECT_TRUE(heading < 0.05 || heading > 359.95) << views[i];
    EXPECT_NEAR(Number(views[i], "bank"), 0.0, 0.05) << views[i];
  }
}

TEST(HeadEffects, UsersViewChangeIsTakenOverWithTheOffsetsOnTop) {
  StandinRun run = RunStandin(std::string(kLatencyOnly) +
                              "var-ramp 77 0 -10\n"
                              "frames 5 dt 0.1\n"
                              "var 77 -10\n"
                              "view rotate 30 0\n"  // the user looks right with the host's controls
                              "frames 1 dt 0.1\n"
                              "frames 60 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 78u) << run.Dump();
  const std::string& before = views[16];
  const std::string& after = views[17];
  EXPECT_NEAR(Number(after, "heading"), Number(before, "heading") + 30.0, 1.0) << before << "\n" << after;
  // The latency offset is still there on the next frame, and settles later.
  double offsetAfter = std::fabs(Number(after, "pitch")) + std::fabs(Number(after, "bank"));
  EXPECT_GT(offsetAfter, 1.0) << after;
  EXPECT_NEAR(Number(views.back(), "heading"), 30.0, 0.05) << views.back();
  EXPECT_NEAR(Number(views.back(), "pitch"), 0.0, 0.05) << views.back();
  EXPECT_NEAR(Number(views.back(), "bank"), 0.0, 0.05) << views.back();
}

TEST(HeadEffects, LongPausesAndATimerWrapLeaveFiniteViews) {
  StandinRun run = RunStandin(
      "option record-tower off\n"
      "var 73 1000\n"
      "var 832 120\n"
      "var 551 300\n"
      "var 68 1\n"
      "load\n"
      "command InternalPilotView post\n"
      "frames 20 dt 0.1\n"
      "var-ramp 77 0 -30\n"
      "frames 3 dt 0.1\n"
      "advance 8\n"
      "frames 3 dt 0.1\n"
      "advance 4294900\n"  // the millisecond timer wraps
      "frames 5 dt 0.1\n"
      "frames 30 dt 0.05\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 61u) << run.Dump();
  for (const std::string& v : views) {
    EXPECT_TRUE(Finite(v)) << v;
    EXPECT_EQ(Field(v, "type"), "2") << v;
    EXPECT_LE(std::fabs(Number(v, "pitch")), 90.0) << v;
  }
  // The effects still run after the wrap: the view keeps moving.
  EXPECT_NE(Field(views[59], "rot"), Field(views[60], "rot")) << views[59] << "\n" << views[60];
}
