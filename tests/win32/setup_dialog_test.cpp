// The setup and about dialogs, opened for real under Wine and driven as a
// user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/module_state.h"
#include "features/scenery_padlock.h"
#include "math/units.h"
#include "settings/settings.h"
#include "ui/dialog_ids.h"
#include "win32/dialog_test_support.h"
#include "win32/module_dialogs.h"

namespace {

#define DEG "\xB0"

struct SetupDialogTest : ::testing::Test {
  void SetUp() override {
    ResetModuleState();
    Module().hostMainWindow = reinterpret_cast<WindowHandle>(TestHostWindow());
    TestHostClicks().clear();
  }
  int result = -1;
  DialogRun Run(const std::vector<DialogStep>& steps) {
    return RunDialogScript([&] { result = SetupDialog(TestHostWindow()); }, steps);
  }
};

bool Shown(HWND dialog) { return IsWindowVisible(dialog) != 0; }

TEST_F(SetupDialogTest, LooksAsItsResourceSays) {
  std::string title, face;
  LONG style = 0;
  int fontHeight = 0;
  std::vector<std::string> faults, misplaced;
  SIZE size = {};
  auto inspect = [&](HWND d) {
    if (!Shown(d)) return false;
    char text[128];
    GetWindowTextA(d, text, sizeof text);
    title = text;
    style = GetWindowLongA(d, GWL_STYLE);
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)), sizeof font, &font);
    face = font.lfFaceName;
    fontHeight = font.lfHeight;
    RECT client;
    GetClientRect(d, &client);
    RECT expected = DialogUnitsToPixels(d, 0, 0, 332, 396);
    size = {client.right - expected.right, client.bottom - expected.bottom};
    struct Place {
      int id, x, y, w, h;
    } places[] = {
        {1000, 175, 15, 60, 15},  {1001, 175, 35, 60, 15},  {1006, 175, 55, 60, 15},  {1020, 175, 75, 60, 15},
        {1002, 250, 30, 65, 15},  {1003, 250, 50, 65, 15},  {1004, 250, 70, 65, 15},  {1005, 10, 75, 80, 15},
        {1014, 131, 115, 40, 15}, {1015, 131, 134, 40, 15}, {1026, 131, 154, 40, 15}, {1027, 131, 175, 40, 15},
        {1017, 275, 115, 40, 15}, {1018, 275, 135, 40, 15}, {1007, 185, 214, 40, 15}, {1010, 230, 214, 25, 15},
        {1009, 185, 235, 40, 15}, {1011, 230, 235, 25, 15}, {1012, 185, 254, 40, 15}, {1013, 230, 256, 25, 15},
        {1016, 15, 275, 145, 15}, {1024, 175, 274, 145, 15}, {1025, 175, 289, 145, 15}, {1019, 115, 329, 40, 15},
        {1008, 115, 349, 40, 15}, {1021, 260, 329, 60, 15}, {1022, 260, 349, 60, 15}, {1023, 260, 369, 60, 15},
        {1, 5, 374, 50, 15},      {2, 60, 374, 50, 15},
    };
    for (const Place& p : places) {
      HWND c = GetDlgItem(d, p.id);
      RECT want = DialogUnitsToPixels(d, p.x, p.y, p.w, p.h);
      RECT got = c ? ControlRect(d, c) : RECT{};
      if (!c || !EqualRect(&want, &got)) misplaced.push_back(std::to_string(p.id));
      LONG s = c ? GetWindowLongA(c, GWL_STYLE) : 0;
      char cls[16] = {};
      if (c) GetClassNameA(c, cls, sizeof cls);
      // The edit control turns its border into a sunken client edge.
      bool border = (s & WS_BORDER) || (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
      if (_stricmp(cls, "Edit") == 0 &&
          (!border || (s & (ES_AUTOHSCROLL | WS_TABSTOP | ES_MULTILINE)) != (ES_AUTOHSCROLL | WS_TABSTOP)))
        misplaced.push_back(std::to_string(p.id) + " style");
    }
    if (!(GetWindowLongA(GetDlgItem(d, 1002), GWL_STYLE) & WS_GROUP)) misplaced.push_back("1002 group");
    if ((GetWindowLongA(GetDlgItem(d, 1), GWL_STYLE) & 0x0F) != BS_DEFPUSHBUTTON) misplaced.push_back("OK default");
    faults = LayoutFaults(d);
    EXPECT_EQ(1, SaveDialogPicture(d, "setup"));
    ClickButton(d, IDCANCEL);
    return true;
  };
  DialogRun run = Run({inspect});
  EXPECT_EQ(1, run.stepsDone);
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ("Sightvantage Setup", title);
  EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
            style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
  EXPECT_EQ("MS Sans Serif", face);
  EXPECT_NE(0, fontHeight);
  EXPECT_EQ(0, size.cx);
  EXPECT_EQ(0, size.cy);
  EXPECT_TRUE(misplaced.empty()) << ::testing::PrintToString(misplaced);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(SetupDialogTest, ShowsTheSettingsAndTellsTheHostFirst) {
  Settings& s = Module().settings;
  s.ViewTurbRate = 5.0;
  s.FlyByCameraPlacement = 1;
  s.GroundTurbSoundOn = 1;
  *SceneryPadlockPoint() = {0.8, -2.1, 1500.0};
  std::string rate, latitude, longitude, altitude;
  int left = 0, right = 0, sounds = 0, smooth = 0;
  Run({[&](HWND d) {
    rate = ItemText(d, 1007);
    latitude = ItemText(d, 1021);
    longitude = ItemText(d, 1022);
    altitude = ItemText(d, 1023);
    left = IsDlgButtonChecked(d, 1003);
    right = IsDlgButtonChecked(d, 1002);
    sounds = IsDlgButtonChecked(d, 1024);
    smooth = IsDlgButtonChecked(d, 1016);
    ClickButton(d, IDCANCEL);
    return true;
  }});
  EXPECT_EQ(0, result);
  EXPECT_EQ("5.00", rate);
  EXPECT_EQ("N45" DEG "50.20'", latitude);
  EXPECT_EQ("W120" DEG "19.27'", longitude);
  EXPECT_EQ("1500", altitude);
  EXPECT_EQ(1, left);
  EXPECT_EQ(0, right);
  EXPECT_EQ(1, sounds);
  EXPECT_EQ(1, smooth);
  ASSERT_EQ(1u, TestHostClicks().size());
  EXPECT_EQ("3 0x0066FAB4", TestHostClicks()[0]);
  // Cancel: the rate from the registry stays as it was.
  EXPECT_EQ(5.0, s.ViewTurbRate);
}

TEST_F(SetupDialogTest, OkStoresWhatWasTyped) {
  DialogRun run = Run({
      Type(1007, "3"),
      Type(1009, "-1"),
      Type(1012, "abc"),
      Type(1006, "-50"),
      Type(1019, "0.5"),
      Type(1008, "-2"),
      Type(1000, "25"),
      Type(1021, "S0" DEG "30.00'"),
      Type(1022, "E 12" DEG "15'"),
      Type(1023, "850"),
      [](HWND d) {
        // As a click would: the radio's own click clears the others.
        SendMessageA(GetDlgItem(d, 1004), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(d, 1005), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(d, 1010), BM_CLICK, 0, 0);
        return true;
      },
      Click(IDOK),
  });
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, result);
  const Settings& s = Module().settings;
  EXPECT_EQ(2.0, s.ViewTurbRate);
  EXPECT_EQ(0.0, s.GroundTurbRate);
  EXPECT_EQ(0.0, s.BuffetTurbRate);
  EXPECT_EQ(50, s.FlyByMinDistance);
  EXPECT_EQ(0.5, s.SpotTurbRate);
  EXPECT_EQ(0.0, s.RunningSpeed);
  EXPECT_EQ(25, s.FlyByDuration);
  EXPECT_EQ(2, s.FlyByCameraPlacement);
  EXPECT_EQ(1, s.FlyByTravelling);
  EXPECT_EQ(0, s.ViewTurbOn);
  EXPECT_EQ(1, s.GroundTurbOn);
  EXPECT_NEAR(-0.5 * kDegToRad, SceneryPadlockPoint()->latitude, 1e-15);
  EXPECT_NEAR(12.25 * kDegToRad, SceneryPadlockPoint()->longitude, 1e-15);
  EXPECT_EQ(850.0, SceneryPadlockPoint()->altitude);
  // Untouched fields keep their values.
  EXPECT_EQ(25.0, s.ApproachViewX);
  EXPECT_EQ(15, s.FlyByAngle);
}

// From all boxes clear, one click: only that box's setting is set.
TEST_F(SetupDialogTest, EachCheckBoxLandsInItsOwnSetting) {
  struct Box {
    int id;
    int Settings::*setting;
  };
  const Box boxes[] = {
      {1005, &Settings::FlyByTravelling}, {1010, &Settings::ViewTurbOn},        {1011, &Settings::GroundTurbOn},
      {1013, &Settings::BuffetTurbOn},    {1016, &Settings::SmoothView},        {1024, &Settings::GroundTurbSoundOn},
      {1025, &Settings::ViewTurbSoundOn},
  };
  for (const Box& clicked : boxes) {
    SCOPED_TRACE(clicked.id);
    Settings& s = Module().settings;
    for (const Box& b : boxes) s.*b.setting = 0;
    const int id = clicked.id;
    DialogRun run = Run({[id](HWND d) {
                           SendMessageA(GetDlgItem(d, id), BM_CLICK, 0, 0);
                           return true;
                         },
                         Click(IDOK)});
    EXPECT_EQ(0, run.closedByWatchdog);
    for (const Box& b : boxes) EXPECT_EQ(b.id == id ? 1 : 0, s.*b.setting) << "box " << b.id;
  }
}

TEST_F(SetupDialogTest, EditsAreReadWithAtMost127Characters) {
  std::string longText(200, '0');
  longText[126] = '7';
  Run({Type(1000, longText.c_str()), Click(IDOK)});
  EXPECT_EQ(1, result);
  EXPECT_EQ(7, Module().settings.FlyByDuration);
}

TEST_F(SetupDialogTest, CancelEscapeAndTheCloseBoxChangeNothing) {
  Settings before = Module().settings;
  const DialogStep ways[] = {
      Click(IDCANCEL),
      [](HWND d) {
        HWND edit = GetDlgItem(d, 1000);
        SetFocus(edit);
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        return true;
      },
      [](HWND d) {
        PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  };
  for (const DialogStep& way : ways) {
    result = -1;
    DialogRun run = Run({Type(1007, "1.5"), Type(1000, "99"), way});
    EXPECT_EQ(0, run.closedByWatchdog);
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, std::memcmp(&before, &Module().settings, sizeof before));
  }
}

TEST_F(SetupDialogTest, TheMenuItemOpensIt) {
  int opened = 0;
  RunDialogScript([] { RunMenuFollowUp(kFollowSetupDialog, TestHostWindow()); },
                  {[&](HWND d) {
                     char text[64];
                     GetWindowTextA(d, text, sizeof text);
                     opened = std::string(text) == "Sightvantage Setup";
                     ClickButton(d, IDCANCEL);
                     return true;
                   }});
  EXPECT_EQ(1, opened);
}

TEST(AboutDialog, ShowsNameAndVersionAndOnlyCloseEndsIt) {
  ResetModuleState();
  Module().hostMainWindow = reinterpret_cast<WindowHandle>(TestHostWindow());
  TestHostClicks().clear();
  std::string title, first;
  std::vector<std::string> faults;
  int stillOpen = 0, result = -1;
  RECT closeRect = {}, closeWant = {};
  LONG style = 0;
  DialogRun run = RunDialogScript([&] { result = AboutDialog(TestHostWindow()); },
                                  {
                                      [&](HWND d) {
                                        if (!IsWindowVisible(d)) return false;
                                        char text[128];
                                        GetWindowTextA(d, text, sizeof text);
                                        title = text;
                                        style = GetWindowLongA(d, GWL_STYLE);
                                        HWND statics = FindWindowExA(d, nullptr, "Static", nullptr);
                                        char lines[512] = {};
                                        GetWindowTextA(statics, lines, sizeof lines);
                                        first = std::string(lines).substr(0, std::string(lines).find('\n'));
                                        closeRect = ControlRect(d, GetDlgItem(d, 1));
                                        closeWant = DialogUnitsToPixels(d, 165, 100, 50, 15);
                                        faults = LayoutFaults(d);
                                        SaveDialogPicture(d, "about");
                                        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);  // Escape
                                        PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
                                        return true;
                                      },
                                      [&](HWND d) {
                                        stillOpen = InnermostDialog() == d;
                                        ClickButton(d, 1);
                                        return true;
                                      },
                                  });
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, result);
  EXPECT_EQ(1, stillOpen);
  EXPECT_EQ("About Sightvantage...", title);
  EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
            style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
  EXPECT_EQ("Sightvantage 2004 2.0 for Microsoft (r) Flight Simulator 2004", first);
  EXPECT_TRUE(EqualRect(&closeWant, &closeRect));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  // It sends nothing to the host.
  EXPECT_TRUE(TestHostClicks().empty());
}

}  // namespace
