// The module's cost in the real DLL, measured where it runs: the stand-in
// times the frame message's round trip with the module, without it and
// with a DLL of the same two hooks only, in interleaved rounds, and
// reports each phase's median and 99th percentile and the module's share.
// The figures are printed, not judged: speed is not a pass or fail here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "standin_run.h"

namespace {

TEST(FrameCostE2E, TimesTheModuleBesideTheHooksAloneAndPrintsTheFigures) {
  StandinRun run = RunStandin(ReadScenarioFile("frame_cost.txt"), {}, 600000);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> phases = run.With("timing phase=");
  // Two parts (heaviest frame, walking), three phases each.
  ASSERT_EQ(phases.size(), 6u) << run.Dump();
  const char* names[] = {"module", "none", "hooks", "module", "none", "hooks"};
  for (size_t i = 0; i < phases.size(); ++i) {
    EXPECT_EQ(Field(phases[i], "phase"), names[i]) << phases[i];
    EXPECT_EQ(Field(phases[i], "frames"), "500") << phases[i];
  }
  EXPECT_EQ(run.Count("timing module-share "), 2) << run.Dump();
  EXPECT_EQ(run.Count("timing hooks loaded"), 10) << run.Dump();
  EXPECT_EQ(run.Count("load ok"), 10) << run.Dump();
  // The walk really went over the grid.
  EXPECT_EQ(run.Count("scenery objects=10002"), 1) << run.Dump();
  std::printf("frame cost in the real DLL (heaviest frame, then walking over 10,000 objects):\n");
  for (const std::string& l : run.With("timing ")) std::printf("  %s\n", l.c_str());
}

}  // namespace
