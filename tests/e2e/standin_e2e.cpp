// The stand-in itself: it must play its part whatever the module does.
#include <gtest/gtest.h>

#include "e2e/standin_run.h"

TEST(Standin, HostAddressesAndWindowsAreInPlace) {
  StandinRun run = RunStandin("frames 2 dt 0.1\n");
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(run.Has("hostfix ok")) << run.Dump();
  EXPECT_EQ(run.First("host "),
            "host module-list=0047D15C head=set view-manager=0047D0B4 layout-address=0047D0BC layout=3 "
            "G3D.DLL=ok GLOBAL.DLL=ok");
  EXPECT_TRUE(run.Has("window main class=FS98MAIN menus=6"));
  EXPECT_TRUE(run.Has("window child class=FS98CHILD"));
  EXPECT_TRUE(run.Has("cbt-hook ok"));
  EXPECT_TRUE(run.Has("acontain loaded"));
}

TEST(Standin, RunsWithoutAModuleFile) {
  StandinRun run = RunStandin(
      "option module-file Modules\\Absent.dll\n"
      "load\n"
      "frames 15 dt 0.1\n"
      "menu-init\n");
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("load failed"), 1) << run.Dump();
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 15u);
  for (const FrameLine& f : frames) {
    EXPECT_EQ(f.lookups, 0);
    EXPECT_EQ(f.passed, 1);
  }
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].sizes, "2,2,2,2,2,2");
}

TEST(Standin, UnknownCommandsAreReportedAndSkipped) {
  StandinRun run = RunStandin(
      "frobnicate 3\n"
      "# a comment\n"
      "frames 1 dt 0.1   # trailing comment\n");
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("error line=1 unknown \"frobnicate 3\""), 1) << run.Dump();
  EXPECT_EQ(run.Count("frame 1 "), 1);
  EXPECT_EQ(run.exitCode, 1u);
}

TEST(Standin, DefaultScenarioRuns) {
  std::string scenario = ReadScenarioFile("default.txt");
  ASSERT_FALSE(scenario.empty());
  StandinRun run = RunStandin(scenario);
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("load ok"), 1) << run.Dump();
  EXPECT_EQ(run.Count("unload ok"), 1) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0) << run.Dump();
}
