#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "input/command_table.h"

namespace {

static_assert(sizeof CommandTable / sizeof CommandTable[0] == 55, "50 rows, the added ones and the zero row");
static_assert(CommandTable[54].id == 0 && CommandTable[54].name[0] == 0, "zero row");

TEST(CommandTable, FiftyRowsThenTheAddedOnesBeforeTheZeroRow) {
  int n = 0;
  while (CommandTable[n].id != 0) ++n;
  EXPECT_EQ(50 + 4, n);
  EXPECT_EQ(50, int{kBaseCommandRows});
  EXPECT_STREQ("CockpitView9", CommandTable[kBaseCommandRows - 1].name);
  EXPECT_STREQ("ToggleMotionEffects", CommandTable[50].name);
  EXPECT_EQ(70, CommandTable[50].id);
  EXPECT_STREQ("Toggle motion effects", CommandTable[50].description);
  const CommandTableEntry tracker[3] = {{"CenterHeadTracker", 71, "Recenter head tracker"},
                                        {"ToggleHeadTracker", 72, "Toggle head tracking"},
                                        {"HoldHeadTracker", 73, "Hold head tracker view"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(tracker[i].name, CommandTable[51 + i].name);
    EXPECT_EQ(tracker[i].id, CommandTable[51 + i].id);
    EXPECT_STREQ(tracker[i].description, CommandTable[51 + i].description);
  }
}

// The handler matches by substring, first match: no name may contain
// another or be contained in one.
TEST(CommandTable, NoNameContainsAnotherSaveTheSetCockpitViews) {
  for (int i = 0; CommandTable[i].id != 0; ++i)
    for (int j = 0; CommandTable[j].id != 0; ++j) {
      if (i == j) continue;
      const bool storeRecall = std::strncmp(CommandTable[i].name, "SetCockpitView", 14) == 0 &&
                               std::strncmp(CommandTable[j].name, "CockpitView", 11) == 0;
      if (i < kBaseCommandRows && j < kBaseCommandRows) continue;  // the 50 as they are
      EXPECT_TRUE(storeRecall || std::strstr(CommandTable[i].name, CommandTable[j].name) == nullptr)
          << CommandTable[i].name << " contains " << CommandTable[j].name;
    }
}

TEST(CommandTable, RowsToTheLetter) {
  struct Case {
    int row;  // 1-based as listed
    const char* name;
    int id;
    const char* description;
  } cases[] = {
      {1, "ToggleMouseLook", 10, "Toggle mouse panning"},
      {2, "ToggleFlyBy", 11, "Toggle Fly-by"},
      {7, "ToggleInternalView", 16, "Toggle internal view functions"},
      {10, "ToggleUseMouseInSpot", 19, "Toggle mouse usage in spot view"},
      {12, "ToggleTrafficLock", 21, "Lock/unlock current traffic"},
      {14, "Setup", 23, "Show setup dialog box"},
      {19, "SetApproachPosition", 28, "Set approach view point"},
      {20, "PilotForward", 30, "Walk forward"},
      {30, "PilotDown", 40, "Move eyepoint down"},
      {31, "SetCockpitView0", 50, "Define cockpit view 0"},
      {36, "SetCockpitView5", 55, "Define cockpit view 5"},
      {41, "CockpitView0", 60, "Go to  cockpit view 0"},
      {50, "CockpitView9", 69, "Go to  cockpit view 9"},
  };
  for (const Case& c : cases) {
    const CommandTableEntry& row = CommandTable[c.row - 1];
    EXPECT_STREQ(c.name, row.name) << c.row;
    EXPECT_EQ(c.id, row.id) << c.row;
    EXPECT_STREQ(c.description, row.description) << c.row;
  }
  for (int d = 0; d < 10; ++d) {
    char name[32], description[64];
    std::snprintf(name, sizeof name, "SetCockpitView%d", d);
    std::snprintf(description, sizeof description, "Define cockpit view %d", d);
    EXPECT_STREQ(name, CommandTable[30 + d].name);
    EXPECT_EQ(50 + d, CommandTable[30 + d].id);
    EXPECT_STREQ(description, CommandTable[30 + d].description);
    std::snprintf(name, sizeof name, "CockpitView%d", d);
    std::snprintf(description, sizeof description, "Go to  cockpit view %d", d);
    EXPECT_STREQ(name, CommandTable[40 + d].name);
    EXPECT_EQ(60 + d, CommandTable[40 + d].id);
    EXPECT_STREQ(description, CommandTable[40 + d].description);
  }
}

TEST(CommandTable, IdsUnusedAreAbsent) {
  for (int i = 0; CommandTable[i].id != 0; ++i) {
    int id = CommandTable[i].id;
    EXPECT_FALSE(id == 29 || (id >= 41 && id <= 49)) << id;
  }
}

TEST(FindCommandDescription, ExactNameFirstMatch) {
  EXPECT_STREQ("Toggle Fly-by", FindCommandDescription("ToggleFlyBy"));
  EXPECT_STREQ("Go to  cockpit view 3", FindCommandDescription("CockpitView3"));
  EXPECT_EQ(nullptr, FindCommandDescription("toggleflyby"));
  EXPECT_EQ(nullptr, FindCommandDescription("TogglePilot"));
  EXPECT_EQ(nullptr, FindCommandDescription(""));
  EXPECT_EQ(nullptr, FindCommandDescription("ToggleFlyByX"));  // the whole name
  EXPECT_EQ(nullptr, FindCommandDescription("ToggleFly"));
}

// Every name the user can pick runs a command: the engine's own, or the
// command handler's row that its first substring match finds (the preset
// rows take the slot digit after the handler's name).
TEST(CommandTable, EveryNameReachesACommand) {
  const char* handlerNames[] = {
      "ToggleFlyBy",       "ToggleHeadLatency", "ToggleGroundTurbulence", "ToggleBuffeting",  "ToggleInternalView",
      "ToggleExternalView", "ToggleApproachView", "ToggleWheelZoom",      "ToggleUseMouseInSpot", "Setup",
      "LoadPreset",        "SetCockpitView",    "CockpitView",            "ToggleTrafficView", "ToggleTrafficLock",
      "ToggleLookAtView",  "SetLookAtView",     "SetApproachPosition",    "NextTraffic",      "NearestTraffic",
      "ToggleMotionEffects", "CenterHeadTracker", "ToggleHeadTracker", "HoldHeadTracker",
  };
  for (int i = 0; CommandTable[i].id != 0; ++i) {
    const char* name = CommandTable[i].name;
    SCOPED_TRACE(name);
    int engine = 0;
    for (const char* e : EngineCommandNames) engine |= std::strcmp(e, name) == 0;
    if (engine) continue;
    const char* first = nullptr;
    for (const char* h : handlerNames) {
      if (std::strstr(name, h) != nullptr) {
        first = h;
        break;
      }
    }
    ASSERT_NE(nullptr, first);
    const size_t n = std::strlen(first);
    ASSERT_EQ(0, std::strncmp(name, first, n));
    const char* rest = name + n;
    const int presetRow = std::strcmp(first, "SetCockpitView") == 0 || std::strcmp(first, "CockpitView") == 0;
    if (presetRow) {
      EXPECT_TRUE(rest[0] >= '0' && rest[0] <= '9' && rest[1] == 0);
    } else {
      EXPECT_STREQ("", rest);
    }
  }
}

TEST(EngineCommandNames, TheFifteenNames) {
  const char* expected[] = {"ButtonClickLeft", "ButtonClickRight", "ToggleMouseLook", "TogglePilot",
                            "PilotForward",    "PilotBackward",    "PilotStepRight",  "PilotStepLeft",
                            "PilotHeadRight",  "PilotHeadLeft",    "PilotHeadUp",     "PilotHeadDown",
                            "PilotCrouch",     "PilotUp",          "PilotDown"};
  for (int i = 0; i < kEngineCommandCount; ++i) EXPECT_STREQ(expected[i], EngineCommandNames[i]);
}

}  // namespace
