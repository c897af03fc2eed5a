// The module's popup menu in the host's menu bar and its commands.
#include <gtest/gtest.h>

#include "e2e/standin_run.h"

namespace {

struct ExpectedItem {
  int id;  // 0: separator
  const char* caption;
};

// The popup in order, with the checks of a first start (defaults).
const ExpectedItem kPopup[] = {
    {30720, "Activate Fly-by"},
    {30721, "Activate Approach View"},
    {0, nullptr},
    {30723, "Internal pilot view"},
    {30724, "External pilot view"},
    {0, nullptr},
    {30725, "Traffic track view"},
    {30726, "Scenery padlock view"},
    {0, nullptr},
    {30727, "Enable wheel zoom in VC"},
    {30728, "Use mouse in Spot view"},
    {30729, "Sound on"},
    {0, nullptr},
    {30731, "Save view config..."},
    {30730, "Load view config..."},
    {0, nullptr},
    {30722, "Setup..."},
    {30734, "Keys..."},
    {30733, "About..."},
    // After the 19 items: the additions.
    {0, nullptr},
    {30735, "Motion and head tracking..."},
};

}  // namespace

TEST(Menu, PopupIsAppendedToTheFourthMenuAtEachInit) {
  StandinRun run = RunStandin(
      "registry-clear\n"
      "load\n"
      "menu-init\n"
      "menu-init\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 2u) << run.Dump();

  const MenuSnapshot& m = menus[0];
  EXPECT_EQ(m.sizes, "2,2,2,4,2,2") << run.Dump();
  ASSERT_EQ(m.fourth.size(), 4u);
  EXPECT_EQ(m.fourth[0].id, 40030);  // the host's own items stay first
  EXPECT_EQ(m.fourth[1].id, 40031);
  EXPECT_TRUE(m.fourth[2].separator);
  EXPECT_TRUE(m.fourth[3].popup);
  EXPECT_EQ(m.fourth[3].caption, "Sight&vantage 2004");

  ASSERT_EQ(m.popup.size(), sizeof kPopup / sizeof kPopup[0]) << run.Dump();
  const int checkedByDefault[] = {30720, 30727, 30729};
  for (size_t i = 0; i < m.popup.size(); ++i) {
    const MenuItem& item = m.popup[i];
    SCOPED_TRACE("popup position " + std::to_string(i + 1));
    EXPECT_EQ(item.position, static_cast<int>(i + 1));
    if (kPopup[i].id == 0) {
      EXPECT_TRUE(item.separator);
      continue;
    }
    EXPECT_FALSE(item.separator);
    EXPECT_EQ(item.id, kPopup[i].id);
    EXPECT_EQ(item.caption, kPopup[i].caption);
    EXPECT_EQ(item.grayed, 0);
    int expected = 0;
    for (int id : checkedByDefault)
      if (id == item.id) expected = 1;
    EXPECT_EQ(item.checked, expected);
  }

  // Each WM_INITMENU appends one more separator and popup.
  EXPECT_EQ(menus[1].sizes, "2,2,2,6,2,2");
  EXPECT_EQ(menus[1].popups, 2);
  EXPECT_EQ(menus[1].popup.size(), m.popup.size());
}

TEST(Menu, FewerThanFourMenusShowNoPopup) {
  StandinRun run = RunStandin(
      "option menus 3\n"
      "registry-clear\n"
      "load\n"
      "menu-init\n"
      "frames 12 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].sizes, "2,2,2");
  EXPECT_TRUE(menus[0].fourthMissing);
  EXPECT_EQ(run.Count("crash"), 0);
  EXPECT_EQ(run.Count("messagebox"), 0);
  EXPECT_EQ(Frames(run).back().lookups, 15);
}

TEST(Menu, CommandsToggleTheSettings) {
  // Each step: the commands posted, then the checks of the rebuilt menu.
  struct Step {
    const char* commands;
    int flyBy, approach, internal, external, wheelZoom, mouseInSpot, sound;
  };
  const Step steps[] = {
      {"", 1, 0, 0, 0, 1, 0, 1},
      {"30721", 0, 1, 0, 0, 1, 0, 1},  // approach on turns fly-by off
      {"30720", 1, 0, 0, 0, 1, 0, 1},  // fly-by on turns approach off
      {"30720", 0, 0, 0, 0, 1, 0, 1},  // fly-by off leaves approach off
      {"30721 30721", 0, 0, 0, 0, 1, 0, 1},
      {"30723", 0, 0, 1, 0, 1, 0, 1},
      {"30727 30728 30729", 0, 0, 1, 0, 0, 1, 0},
      {"30723 30724", 0, 0, 1, 1, 0, 1, 0},  // the external view turns the internal one on
      {"30729", 0, 0, 1, 1, 0, 1, 1},
  };
  std::string scenario = "registry-clear\nload\n";
  for (const Step& s : steps) {
    std::string commands = s.commands;
    size_t p = 0;
    while (p < commands.size()) {
      size_t space = commands.find(' ', p);
      std::string id = commands.substr(p, space == std::string::npos ? std::string::npos : space - p);
      scenario += "command " + id + " post\n";
      if (space == std::string::npos) break;
      p = space + 1;
    }
    scenario += "menu-init\n";
  }
  scenario += "unload\n";
  StandinRun run = RunStandin(scenario);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), sizeof steps / sizeof steps[0]) << run.Dump();
  for (size_t i = 0; i < menus.size(); ++i) {
    const Step& s = steps[i];
    const MenuSnapshot& m = menus[i];
    SCOPED_TRACE(std::string("after \"") + s.commands + "\"");
    EXPECT_EQ(m.Checked(30720), s.flyBy);
    EXPECT_EQ(m.Checked(30721), s.approach);
    EXPECT_EQ(m.Checked(30723), s.internal);
    EXPECT_EQ(m.Checked(30724), s.external);
    EXPECT_EQ(m.Checked(30727), s.wheelZoom);
    EXPECT_EQ(m.Checked(30728), s.mouseInSpot);
    EXPECT_EQ(m.Checked(30729), s.sound);
  }
  // The persisted ones reach the registry at unload.
  std::map<std::string, std::string> reg = Registry(run);
  const Step& last = steps[sizeof steps / sizeof steps[0] - 1];
  EXPECT_EQ(reg["FlyByActive"], std::to_string(last.flyBy)) << run.Dump();
  EXPECT_EQ(reg["ApproachActive"], std::to_string(last.approach));
  EXPECT_EQ(reg["InternalViewActive"], std::to_string(last.internal));
  EXPECT_EQ(reg["EnableWheelZoom"], std::to_string(last.wheelZoom));
  EXPECT_EQ(reg["UseMouseInSpot"], std::to_string(last.mouseInSpot));
  EXPECT_EQ(reg["SoundOn"], std::to_string(last.sound));
}

TEST(Menu, ConsumedCommandsNeverReachTheHost) {
  StandinRun run = RunStandin(
      "registry-clear\n"
      "load\n"
      "command FlyBy post\n"
      "command LoadViewConfig post\n"
      "command SaveViewConfig post\n"
      "command 40001 post\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("wndproc main WM_COMMAND 30720"), 0) << run.Dump();
  EXPECT_EQ(run.Count("wndproc main WM_COMMAND 30730"), 1) << run.Dump();
  EXPECT_EQ(run.Count("wndproc main WM_COMMAND 30731"), 1) << run.Dump();
  EXPECT_EQ(run.Count("wndproc main WM_COMMAND 40001"), 1) << run.Dump();
  EXPECT_EQ(Registry(run)["FlyByActive"], "0");
}
