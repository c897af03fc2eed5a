/*
 * Pins down the key name table and the lookups over it. The table starts with 49 rows for no key,
 * keyboard and mouse, goes on with four joystick blocks of 40 rows, and ends in a terminator row
 * with code 65535 and an empty name. The tests check chosen rows, then rebuild the joystick blocks
 * from their formula, then search by name and by code, where the terminator must not turn up as a
 * match.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "input/input_codes.h"

namespace {

// The table is data the compiler sees: its size and ends are fixed at build time.
static_assert(sizeof KeyNameTable / sizeof KeyNameTable[0] == 210, "209 rows and the terminator");
// Index 208 is row 209, the last real one: 49 + 4 * 40 = 209.
static_assert(KeyNameTable[0].code == 0 && KeyNameTable[208].code == 939, "first and last rows");
static_assert(KeyNameTable[209].code == 65535 && KeyNameTable[209].name[0] == 0, "terminator");

// The rows are not sorted by code: 9 (57) is followed by 0 (48), then F1 (112). A search must not
// rely on ascending codes.
TEST(KeyNameTable, RowsInOrder) {
  struct Case {
    int row;  // 1-based, as listed
    const char* name;
    const char* displayName;
    InputCode code;
  } cases[] = {
      {1, "NONE", "None", 0},
      {2, "1", "1", 49},
      {10, "9", "9", 57},
      {11, "0", "0", 48},
      {12, "F1", "F1", 112},
      {23, "F12", "F12", 123},
      {24, "NUMPAD_1", "Numpad 1", 97},
      {32, "NUMPAD_9", "Numpad 9", 105},
      {33, "NUMPAD_0", "Numpad 0", 96},
      {34, "TAB", "Tab", 9},
      {35, "SPACE", "Space", 32},
      {36, "RETURN", "Return", 13},
      {37, "UP", "Up arrow", 38},
      {38, "DOWN", "Down arrow", 40},
      {39, "RIGHT", "Right arrow", 39},
      {40, "LEFT", "Left arrow", 37},
      {41, "PAGE_UP", "Page up", 33},
      {42, "PAGE_DOWN", "Page down", 34},
      {43, "HOME", "Home", 36},
      {44, "END", "End", 35},
      {45, "MOUSE_BUTTON_0", "Left mouse button", 1000},
      {46, "MOUSE_BUTTON_1", "Right mouse button", 1001},
      {47, "MOUSE_BUTTON_2", "Middle mouse button", 1002},
      {48, "MOUSE_WHEEL_UP", "Mouse wheel up", 1004},
      {49, "MOUSE_WHEEL_DOWN", "Mouse wheel down", 1005},
      {50, "JOYSTICK_1_AXIS_X", "Joystick 1 Axis X", 300},
      {55, "JOYSTICK_1_AXIS_RZ", "Joystick 1 Axis RZ", 305},
      {57, "JOYSTICK_1_SLIDER_2", "Joystick 1 Slider 2", 307},
      {58, "JOYSTICK_1_SLIDER_3", "", 308},
      {59, "JOYSTICK_1_SLIDER_4", "", 309},
      {60, "JOYSTICK_1_BUTTON_1", "Joystick 1 Button 1", 310},
      {80, "JOYSTICK_1_BUTTON_21", "Joystick 1 Button 21", 330},
      {89, "JOYSTICK_1_BUTTON_30", "Joystick 1 Button 30", 339},
      {90, "JOYSTICK_2_AXIS_X", "Joystick 2 Axis X", 500},
      {170, "JOYSTICK_4_AXIS_X", "Joystick 4 Axis X", 900},
      {209, "JOYSTICK_4_BUTTON_30", "Joystick 4 Button 30", 939},
  };
  for (const Case& c : cases) {
    const KeyNameEntry& row = KeyNameTable[c.row - 1];
    EXPECT_STREQ(c.name, row.name) << c.row;
    EXPECT_STREQ(c.displayName, row.displayName) << c.row;
    EXPECT_EQ(c.code, row.code) << c.row;
  }
}

TEST(KeyNameTable, JoystickBlocksFollowOneLayout) {
  const char* axes[] = {"AXIS_X", "AXIS_Y", "AXIS_Z", "AXIS_RX", "AXIS_RY", "AXIS_RZ",
                        "SLIDER_1", "SLIDER_2", "SLIDER_3", "SLIDER_4"};
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 40; ++k) {
      // The first 49 rows come before the joysticks. The last pass, j = 3 and k = 39, reaches
      // index 49 + 120 + 39 = 208.
      const KeyNameEntry& row = KeyNameTable[49 + 40 * j + k];
      char name[64];
      char display[64];
      // Each block holds six axes and four sliders, then 30 buttons.
      if (k < 10) {
        std::snprintf(name, sizeof name, "JOYSTICK_%d_%s", j + 1, axes[k]);
        std::string tail = axes[k];
        for (char& ch : tail) ch = ch == '_' ? ' ' : ch;
        // "AXIS X" -> "Axis X", "SLIDER 1" -> "Slider 1"
        for (size_t i = 1; i < tail.size() && tail[i] != ' '; ++i) tail[i] = static_cast<char>(tail[i] - 'A' + 'a');
        // Sliders 3 and 4 have an empty display name; snprintf ignores the arguments an empty
        // format leaves over.
        std::snprintf(display, sizeof display, k >= 8 ? "" : "Joystick %d %s", j + 1, tail.c_str());
        EXPECT_EQ(300 + 200 * j + k, row.code) << name;
      } else {
        std::snprintf(name, sizeof name, "JOYSTICK_%d_BUTTON_%d", j + 1, k - 9);
        std::snprintf(display, sizeof display, "Joystick %d Button %d", j + 1, k - 9);
        // Names count buttons from 1, codes from 0: k = 10 is BUTTON_1 and button index 0, which
        // gives 310 on the first joystick.
        EXPECT_EQ(JoystickButtonCode(j, k - 10), row.code) << name;
      }
      EXPECT_STREQ(name, row.name);
      EXPECT_STREQ(display, row.displayName);
    }
  }
}

TEST(KeyNameTable, NoTwoRowsShareACode) {
  std::set<InputCode> codes;
  // The set drops duplicates, so a shared code would make it smaller than the row count. Such a
  // code would also leave the later row out of reach for FindKeyByCode, which returns the first
  // match.
  for (int i = 0; i < kKeyNameRows; ++i) codes.insert(KeyNameTable[i].code);
  EXPECT_EQ(static_cast<size_t>(kKeyNameRows), codes.size());
}

TEST(FindKeyByName, ExactCaseSensitiveNeverTheTerminator) {
  struct Case {
    const char* text;
    int found;
    InputCode code;
  } cases[] = {
      {"NONE", 1, 0},       {"none", 0, -7},        {"", 0, -7},
      {"F12", 1, 123},      {"NUMPAD_0", 1, 96},    {"JOYSTICK_4_BUTTON_30", 1, 939},
      {"JOYSTICK_1_BUTTON_31", 0, -7}, {"A", 0, -7}, {"F1 ", 0, -7},
  };
  for (const Case& c : cases) {
    // No row has code -7, so a miss is seen to leave the output alone. The return value must
    // decide, because "NONE" is a hit with code 0.
    InputCode code = -7;
    EXPECT_EQ(c.found, FindKeyByName(c.text, &code)) << c.text;
    EXPECT_EQ(c.code, code) << c.text;
  }
}

TEST(FindKeyByCode, FirstRowOrNone) {
  // Codes without a row include 340, just past the first joystick's button 30, and 1003, a gap
  // between the mouse codes. 308 does have a row, though its display name is empty.
  struct Case {
    InputCode code;
    const char* name;  // null: no row
    const char* displayName;
  } cases[] = {
      {65, nullptr, nullptr},
      {330, "JOYSTICK_1_BUTTON_21", "Joystick 1 Button 21"},
      {340, nullptr, nullptr},
      {308, "JOYSTICK_1_SLIDER_3", ""},
      {0, "NONE", "None"},
      {1002, "MOUSE_BUTTON_2", "Middle mouse button"},
      {1003, nullptr, nullptr},
      {65535, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const KeyNameEntry* row = FindKeyByCode(c.code);
    if (!c.name) {
      EXPECT_EQ(nullptr, row) << c.code;
      continue;
    }
    ASSERT_NE(nullptr, row) << c.code;
    EXPECT_STREQ(c.name, row->name);
    EXPECT_STREQ(c.displayName, row->displayName);
  }
}

TEST(InputCodes, JoystickButtonCodes) {
  // The code is 310 + 200 * slot + button, both counted from 0: slot 2 with button 127 gives 310 +
  // 400 + 127 = 837. Buttons past the 30 named ones still get a code.
  EXPECT_EQ(310, JoystickButtonCode(0, 0));
  EXPECT_EQ(510, JoystickButtonCode(1, 0));
  EXPECT_EQ(837, JoystickButtonCode(2, 127));
  EXPECT_EQ(1037, JoystickButtonCode(3, 127));
}

}  // namespace
