// Loading and unloading the module in the stand-in: its exports, the boxes
// it shows, its hooks.
#include <gtest/gtest.h>

#include "e2e/standin_run.h"

TEST(ModuleEntry, ExportsKeepTheValuesOfTheFile) {
  StandinRun run = RunStandin(
      "load\n"
      "frames 12 dt 0.1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.First("exports "),
            "exports ImportTable 0000000F 00000000 00000000 00000000 "
            "Linkage 00000013 init=set shutdown=set 00000000 00000000 00000900 00000000")
      << run.Dump();
  // The host may call both entries at any time; nothing changes.
  EXPECT_TRUE(run.Has("linkage-init called ok")) << run.Dump();
  EXPECT_TRUE(run.Has("linkage-shutdown called ok")) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(frames[11].lookups, 15) << run.Dump();
}

TEST(ModuleEntry, NoBoxWhenTheMainWindowExists) {
  StandinRun run = RunStandin(
      "load\n"
      "frames 3 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("load ok"));
  EXPECT_EQ(run.Count("messagebox "), 0) << run.Dump();
  EXPECT_EQ(run.Count("dialog "), 0) << run.Dump();
}

TEST(ModuleEntry, WithoutMainWindowOneBoxAndTheHooksStillWork) {
  StandinRun run = RunStandin(
      "option no-main-window\n"
      "registry-clear\n"
      "load\n"
      "frames 15 dt 0.1\n"
      "frames 1 dt 0.1 to main\n"
      "menu-init\n"
      "command FlyBy post\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("load ok")) << run.Dump();
  std::vector<std::string> boxes = run.With("messagebox ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(QuotedText(boxes[0]), "FS window not found");
  EXPECT_EQ(run.Count("dialog "), 0);

  // Frames after two seconds still reach the module through its hooks.
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 16u);
  for (int i = 11; i < 16; ++i) EXPECT_EQ(frames[i].lookups, 15) << "frame " << frames[i].number;
  EXPECT_EQ(frames[15].to, "main");

  // No main window: the menu is never extended and its commands do nothing.
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].sizes, "2,2,2,2,2,2");
  EXPECT_EQ(menus[0].popups, 0);
  EXPECT_TRUE(run.Has("wndproc main WM_COMMAND 30720")) << run.Dump();
  EXPECT_EQ(Registry(run)["FlyByActive"], "1") << run.Dump();
}
