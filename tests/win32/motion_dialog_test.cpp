// The motion effects dialog, opened for real under Wine and driven as a
// user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/module_state.h"
#include "settings/settings.h"
#include "ui/dialog_ids.h"
#include "win32/dialog_test_support.h"
#include "win32/module_dialogs.h"

namespace {

struct MotionDialogTest : ::testing::Test {
  void SetUp() override {
    ResetModuleState();
    Module().hostMainWindow = reinterpret_cast<WindowHandle>(TestHostWindow());
    TestHostClicks().clear();
  }
  int result = -1;
  DialogRun Run(const std::vector<DialogStep>& steps) {
    return RunDialogScript([&] { result = MotionDialog(TestHostWindow()); }, steps);
  }
};

TEST_F(MotionDialogTest, LooksLikeTheSetupDialogAndShowsTheSettings) {
  std::string title, face, intensity, washout;
  int masterChecked = -1, levelChecked = -1, yieldChecked = -1;
  std::vector<std::string> faults;
  auto inspect = [&](HWND d) {
    if (!IsWindowVisible(d)) return false;
    title = DialogTitle(d);
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)), sizeof font, &font);
    face = font.lfFaceName;
    intensity = ItemText(d, IDC_MOTION_INTENSITY);
    washout = ItemText(d, IDC_MOTION_WASHOUT);
    masterChecked = IsDlgButtonChecked(d, IDC_MOTION_ON);
    levelChecked = IsDlgButtonChecked(d, IDC_MOTION_LEVEL_ON);
    yieldChecked = IsDlgButtonChecked(d, IDC_MOTION_YIELD);
    faults = LayoutFaults(d);
    EXPECT_EQ(1, SaveDialogPicture(d, "motion"));
    ClickButton(d, IDCANCEL);
    return true;
  };
  DialogRun run = Run({inspect});
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ("Sightvantage Motion and Head Tracking", title);
  EXPECT_EQ("MS Sans Serif", face);
  EXPECT_EQ("100", intensity);  // per cent
  EXPECT_EQ("2.00", washout);
  EXPECT_EQ(BST_UNCHECKED, masterChecked);  // off by default
  EXPECT_EQ(BST_UNCHECKED, levelChecked);
  EXPECT_EQ(BST_CHECKED, yieldChecked);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_EQ(1, static_cast<int>(TestHostClicks().size()));  // the host is told first, as for the setup dialog
}

TEST_F(MotionDialogTest, OkStoresAtOnceWithinTheLimits) {
  DialogRun run = Run({
      Type(IDC_MOTION_INTENSITY, "250"),
      Type(IDC_MOTION_TURN_GAIN, "0.5"),
      Type(IDC_MOTION_TOUCHDOWN_GAIN, "abc"),
      Type(IDC_MOTION_WASHOUT, "0"),
      Type(IDC_MOTION_SHARE, "0.3"),
      [](HWND d) {
        SendMessageA(GetDlgItem(d, IDC_MOTION_ON), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(d, IDC_MOTION_TAXI_ON), BM_CLICK, 0, 0);
        return true;
      },
      Click(IDOK),
  });
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, result);
  const Settings& s = Module().settings;
  EXPECT_EQ(1, s.MotionEffectsOn);
  EXPECT_EQ(2.0, s.MotionIntensity);
  EXPECT_EQ(0.5, s.MotionTurnLookGain);
  EXPECT_EQ(0.0, s.MotionTouchdownGain);
  EXPECT_EQ(0.1, s.MotionWashoutTime);
  EXPECT_EQ(0.3, s.MotionSustainedShare);
  EXPECT_EQ(0, s.MotionTaxiLookOn);
}

TEST_F(MotionDialogTest, TheHeadTrackingPartShowsItsSettingsAndStoresThem) {
  std::string yaw, box, status;
  int on = -1, autoCentre = -1;
  DialogRun shown = Run({[&](HWND d) {
    if (!IsWindowVisible(d)) return false;
    yaw = ItemText(d, IDC_TRACKER_YAW_GAIN);
    box = ItemText(d, IDC_TRACKER_BOX_VERTICAL);
    status = ItemText(d, IDC_TRACKER_STATUS);
    on = IsDlgButtonChecked(d, IDC_TRACKER_ON);
    autoCentre = IsDlgButtonChecked(d, IDC_TRACKER_AUTOCENTRE);
    ClickButton(d, IDCANCEL);
    return true;
  }});
  EXPECT_EQ(0, shown.closedByWatchdog);
  EXPECT_EQ("1.00", yaw);
  EXPECT_EQ("0.20", box);
  EXPECT_EQ(BST_UNCHECKED, on);  // off by default
  EXPECT_EQ(BST_UNCHECKED, autoCentre);
  EXPECT_EQ("Head tracking is off.", status);

  DialogRun stored = Run({
      Type(IDC_TRACKER_PITCH_GAIN, "0.5"),
      Type(IDC_TRACKER_FOREAFT_GAIN, "9"),
      Type(IDC_TRACKER_BOX_LATERAL, "0.25"),
      Type(IDC_TRACKER_BOX_FOREAFT, "x"),
      [](HWND d) {
        SendMessageA(GetDlgItem(d, IDC_TRACKER_ON), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(d, IDC_TRACKER_AUTOCENTRE), BM_CLICK, 0, 0);
        return true;
      },
      Click(IDOK),
  });
  EXPECT_EQ(0, stored.closedByWatchdog);
  EXPECT_EQ(1, result);
  const Settings& s = Module().settings;
  EXPECT_EQ(1, s.HeadTrackerOn);
  EXPECT_EQ(1, s.HeadTrackerAutoCentre);
  EXPECT_EQ(0.5, s.HeadTrackerPitchGain);
  EXPECT_EQ(4.0, s.HeadTrackerForeAftGain);  // within its limit
  EXPECT_EQ(0.25, s.HeadTrackerBoxLateral);
  EXPECT_EQ(0.0, s.HeadTrackerBoxForeAft);  // no number: the low end
  EXPECT_EQ(1.0, s.HeadTrackerYawGain);
}

// The live line follows the tracker while the dialog is open.
TEST_F(MotionDialogTest, TheLiveLineSaysWhetherATrackerIsFoundAndItsPose) {
  Settings& s = Module().settings;
  s.HeadTrackerOn = 1;
  s.InternalViewActive = 1;
  HeadTrackerState& t = Module().engine.tracker;
  std::string first, second;
  DialogRun run = Run({[&](HWND d) {
                         if (!IsWindowVisible(d)) return false;
                         first = ItemText(d, IDC_TRACKER_STATUS);
                         t.open = 1;
                         t.havePose = 1;
                         t.raw[kHeadHeading] = 20.4;
                         t.raw[kHeadEyeX] = -0.0404;
                         return true;
                       },
                       [&](HWND d) {
                         second = ItemText(d, IDC_TRACKER_STATUS);
                         if (second == first) return false;  // not ticked yet
                         ClickButton(d, IDCANCEL);
                         return true;
                       }});
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ("No tracker found: looking once a second.", first);
  EXPECT_EQ("Tracker found: turn 20, pitch 0, bank 0 deg; x -40, y 0, z 0 mm", second);
}

TEST_F(MotionDialogTest, CancelAndTheCloseBoxChangeNothing) {
  const Settings before = Module().settings;
  const DialogStep ways[] = {
      Click(IDCANCEL),
      [](HWND d) {
        PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      },
  };
  for (const DialogStep& way : ways) {
    result = -1;
    DialogRun run = Run({Type(IDC_MOTION_INTENSITY, "50"), Click(IDC_MOTION_ON), way});
    EXPECT_EQ(0, run.closedByWatchdog);
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, std::memcmp(&before, &Module().settings, sizeof before));
  }
}

TEST_F(MotionDialogTest, TheMenuItemOpensIt) {
  std::string title;
  RunDialogScript([] { RunMenuFollowUp(kFollowMotionDialog, TestHostWindow()); },
                  {[&](HWND d) {
                     title = DialogTitle(d);
                     ClickButton(d, IDCANCEL);
                     return true;
                   }});
  EXPECT_EQ("Sightvantage Motion and Head Tracking", title);
}

}  // namespace
