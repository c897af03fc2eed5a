#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "host/window_messages.h"
#include "ui/key_list.h"

namespace {

KeyBinding Binding(const char* name, InputCode code, int modifiers = 0, int doubleAction = 0) {
  KeyBinding b;
  std::memset(&b, 0, sizeof b);
  std::strncpy(b.name, name, sizeof b.name - 1);
  b.code = code;
  b.modifiers = modifiers;
  b.doubleAction = doubleAction;
  return b;
}

std::string Row(const KeyBinding& b) {
  KeyRowTexts t;
  KeyRowTextsOf(b, &t);
  std::string row;
  for (int i = 0; i < kKeyListColumns; ++i) row += std::string(i ? "|" : "") + t.cell[i];
  return row;
}

TEST(KeyDialog, RowsShowDescriptionKeyAndMarks) {
  struct Case {
    KeyBinding binding;
    const char* row;
  } cases[] = {
      {Binding("ToggleFlyBy", 70, ModShift), "Toggle Fly-by|F|X|||"},
      {Binding("Setup", 120, ModControl), "Show setup dialog box|F9||X||"},
      {Binding("PilotForward", 312, 0, 1), "Walk forward|Joystick 1 Button 3||||X"},
      {Binding("CockpitView5", 65, ModShift | ModControl | ModAlt), "Go to  cockpit view 5|A|X|X|X|"},
      {Binding("PilotUp", 0), "Move eyepoint up|None||||"},
      {Binding("ToggleFlyBy", 308), "Toggle Fly-by|||||"},
      {Binding("TogglePilot", 1002), "TogglePilot|Middle mouse button||||"},
      // Flags that only the file sets show nothing of their own.
      {Binding("PilotDown", 330, ModInverse, 2), "Move eyepoint down|Joystick 1 Button 21||||"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.row, Row(c.binding));
}

TEST(KeyDialog, ColumnsHaveTheirTitlesAndWidths) {
  std::string columns;
  for (const KeyListColumn& c : kKeyListColumnTable) columns += std::string(c.title) + " " + std::to_string(c.width) + ",";
  EXPECT_EQ("Name 170,Key 130,Shift 40,Control 50,Alt 40,Double 60,", columns);
  EXPECT_EQ(std::string("Command name"), kCommandListColumn.title);
  EXPECT_EQ(320, kCommandListColumn.width);
}

TEST(KeyDialog, CommandListIsSortedWithoutRegardToCase) {
  const CommandTableEntry* rows[kCommandRows];
  ASSERT_EQ(50, SortedCommandRows(rows));
  EXPECT_STREQ("Crouch", rows[0]->description);
  EXPECT_STREQ("PilotCrouch", rows[0]->name);
  EXPECT_STREQ("Walk forward", rows[49]->description);
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (int i = 1; i < 50; ++i) EXPECT_LT(lower(rows[i - 1]->description), lower(rows[i]->description)) << i;
}

TEST(KeyDialog, CaptureTakesReleasesWithTheModifiersHeldThen) {
  const unsigned kSysKeyUp = 0x0105;
  struct Case {
    unsigned message;
    uintptr_t wParam;
    int shift, control, alt;
    CaptureOutcome outcome;
    InputCode code;
    int modifiers;
  } cases[] = {
      {kMsgKeyUp, 70, 0, 1, 0, kCaptureDone, 70, ModControl},
      {kMsgKeyUp, 17, 0, 0, 0, kCaptureDone, 17, 0},
      {kMsgKeyUp, 27, 1, 0, 0, kCaptureCancelled, 99, 5},
      {kMsgLButtonUp, 0, 0, 0, 1, kCaptureDone, 1000, ModAlt},
      {kMsgRButtonUp, 0, 1, 0, 0, kCaptureDone, 1001, ModShift},
      {kMsgMButtonUp, 0, 1, 1, 1, kCaptureDone, 1002, ModShift | ModControl | ModAlt},
      {kMsgJoyButtonUp, 311, 0, 0, 0, kCaptureDone, 311, 0},
      {kMsgKeyDown, 70, 0, 0, 0, kCaptureIgnored, 99, 5},
      {kMsgJoyButtonDown, 311, 0, 0, 0, kCaptureIgnored, 99, 5},
      {kMsgLButtonDown, 0, 0, 0, 0, kCaptureIgnored, 99, 5},
      {kSysKeyUp, 70, 0, 0, 1, kCaptureIgnored, 99, 5},
  };
  for (const Case& c : cases) {
    KeyBinding b = Binding("ToggleFlyBy", 99, 5, 1);
    EXPECT_EQ(c.outcome, CaptureReleasedInput(c.message, c.wParam, c.shift, c.control, c.alt, &b)) << c.message;
    EXPECT_EQ(c.code, b.code) << c.message;
    EXPECT_EQ(c.modifiers, b.modifiers) << c.message;
    EXPECT_EQ(1, b.doubleAction);
    EXPECT_STREQ("ToggleFlyBy", b.name);
  }
}

}  // namespace
