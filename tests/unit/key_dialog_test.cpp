#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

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
      // Inputs without a key name row show the key file's token for them.
      {Binding("ToggleFlyBy", 340), "Toggle Fly-by|JOYSTICK_1_BUTTON_31||||"},
      {Binding("ToggleFlyBy", 27), "Toggle Fly-by|KEY_27||||"},
      {Binding("ToggleFlyBy", 768), "Toggle Fly-by|JOYSTICK_3_BUTTON_59||||"},
      {Binding("ToggleFlyBy", 1100), "Toggle Fly-by|CODE_1100||||"},
      {Binding("ToggleFlyBy", 'j'), "Toggle Fly-by|KEY_106||||"},
      {Binding("ToggleFlyBy", '5' + 0), "Toggle Fly-by|5||||"},
      {Binding("ToggleFlyBy", '/'), "Toggle Fly-by|/||||"},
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
  ASSERT_EQ(50 + 4, SortedCommandRows(rows));  // the 50 and the added ones
  EXPECT_STREQ("Crouch", rows[0]->description);
  EXPECT_STREQ("PilotCrouch", rows[0]->name);
  EXPECT_STREQ("Walk forward", rows[53]->description);
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (int i = 1; i < 54; ++i) EXPECT_LT(lower(rows[i - 1]->description), lower(rows[i]->description)) << i;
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

TEST(KeyDialog, AnInputHeldAtTheOpeningCountsOnlyAfterANewPress) {
  const intptr_t kRepeat = static_cast<intptr_t>(1) << 30;
  struct Step {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  struct Case {
    const char* name;
    InputCode held;  // at the opening, 0: none
    std::vector<Step> steps;
    CaptureOutcome last;
    InputCode code;
  } cases[] = {
      {"the release of the Enter that opened it", 13, {{kMsgKeyUp, 13, 0}}, kCaptureIgnored, 99},
      {"Enter pressed again", 13, {{kMsgKeyUp, 13, 0}, {kMsgKeyDown, 13, 1}, {kMsgKeyUp, 13, 0}}, kCaptureDone, 13},
      {"a held key's repeat is no new press", 13, {{kMsgKeyDown, 13, kRepeat | 1}, {kMsgKeyUp, 13, 0}},
       kCaptureIgnored, 99},
      {"another key is taken at once", 13, {{kMsgKeyUp, 'G', 0}}, kCaptureDone, 'G'},
      {"nothing held", 0, {{kMsgKeyUp, 13, 0}}, kCaptureDone, 13},
      {"a held Escape cancels nothing", 27, {{kMsgKeyUp, 27, 0}}, kCaptureIgnored, 99},
      {"a held mouse button", 1000, {{kMsgLButtonUp, 0, 0}}, kCaptureIgnored, 99},
      {"the mouse button pressed again", 1000, {{kMsgLButtonDown, 0, 0}, {kMsgLButtonUp, 0, 0}}, kCaptureDone, 1000},
      {"a held joystick button", 311, {{kMsgJoyButtonUp, 311, 0}}, kCaptureIgnored, 99},
      {"the joystick button pressed again", 311, {{kMsgJoyButtonDown, 311, 0}, {kMsgJoyButtonUp, 311, 0}},
       kCaptureDone, 311},
      {"joystick 4 button 128", 1037, {{kMsgJoyButtonUp, 1037, 0}}, kCaptureIgnored, 99},
      {"codes beyond the table are taken", 0, {{kMsgJoyButtonUp, 5000, 0}}, kCaptureDone, 5000},
      // Each button frees only itself and is judged by its own mark.
      {"a right press frees no held left button", 1000, {{kMsgRButtonDown, 0, 0}, {kMsgLButtonUp, 0, 0}},
       kCaptureIgnored, 99},
      {"a middle press frees no held left button", 1000, {{kMsgMButtonDown, 0, 0}, {kMsgLButtonUp, 0, 0}},
       kCaptureIgnored, 99},
      {"a middle release with the right button held", 1001, {{kMsgMButtonUp, 0, 0}}, kCaptureDone, 1002},
      {"a right release with the middle button held", 1002, {{kMsgRButtonUp, 0, 0}}, kCaptureDone, 1001},
      {"a left release with the right button held", 1001, {{kMsgLButtonUp, 0, 0}}, kCaptureDone, 1000},
      {"a held right button", 1001, {{kMsgRButtonUp, 0, 0}}, kCaptureIgnored, 99},
      {"a held middle button", 1002, {{kMsgMButtonUp, 0, 0}}, kCaptureIgnored, 99},
  };
  for (const Case& c : cases) {
    static CaptureHeld held;
    ClearCaptureHeld(&held);
    if (c.held) MarkHeldAtOpening(&held, c.held);
    KeyBinding b = Binding("ToggleFlyBy", 99, 5, 1);
    CaptureOutcome outcome = kCaptureIgnored;
    for (const Step& step : c.steps) outcome = CaptureInput(&held, step.message, step.wParam, step.lParam, 0, 0, 0, &b);
    EXPECT_EQ(c.last, outcome) << c.name;
    EXPECT_EQ(c.code, b.code) << c.name;
  }
}

}  // namespace
