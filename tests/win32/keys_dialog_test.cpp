// The key assignment dialogs, opened for real under Wine: the list of the
// file's bindings, Add with the command list and the capture, Modify, Clear.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "features/command_handler.h"
#include "input/input_codes.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "input/key_file.h"
#include "ui/dialog_ids.h"
#include "win32/dialog_joystick_mock.h"
#include "win32/dialog_test_support.h"
#include "win32/key_state_mock.h"
#include "win32/module_dialogs.h"

namespace {

std::string Cell(HWND list, int row, int column) {
  char text[128] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

int Rows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string Row(HWND list, int row) {
  std::string r;
  for (int c = 0; c < 6; ++c) r += (c ? "|" : "") + Cell(list, row, c);
  return r;
}

// What a click on the row does to the selection.
void SelectRow(HWND list, int row) {
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

int FindRow(HWND list, const char* text) {
  for (int i = 0; i < Rows(list); ++i)
    if (Cell(list, i, 0) == text) return i;
  return -1;
}

DialogStep WaitForCapture() {
  return [](HWND d) { return IsWindowVisible(d) && GetDlgItem(d, IDC_CAPTURE_TEXT) != nullptr; };
}
DialogStep Select(const char* description) {
  return [=](HWND d) {
    HWND list = GetDlgItem(d, IDC_LIST);
    int row = FindRow(list, description);
    if (row < 0) return false;
    SelectRow(list, row);
    return true;
  };
}
DialogStep SelectIndex(int row) {
  return [=](HWND d) {
    SelectRow(GetDlgItem(d, IDC_LIST), row);
    return true;
  };
}
// Reads every row of the list, then closes the dialog with Close.
DialogStep ReadRowsAndClose(std::vector<std::string>* rows) {
  return [=](HWND d) {
    HWND list = GetDlgItem(d, IDC_LIST);
    for (int i = 0; i < Rows(list); ++i) rows->push_back(Row(list, i));
    ClickButton(d, IDC_KEYS_CLOSE);
    return true;
  };
}
DialogStep Post(UINT message, WPARAM wParam, LPARAM lParam = 0) {
  return [=](HWND d) {
    PostMessageA(d, message, wParam, lParam);
    return true;
  };
}

const char kConfig[] =
    "[Keyboard]\n\n"
    "ToggleFlyBy=F,SHIFT\n"
    "PilotUp=NONE\n"
    "ToggleFlyBy=JOYSTICK_1_SLIDER_3\n"
    "TogglePilot=A,CONTROL,ALT\n"
    "PilotForward=JOYSTICK_1_BUTTON_3,DOUBLE\n";

struct KeysDialogTest : ::testing::Test {
  std::string root;
  int result = -1;
  void SetUp() override {
    ResetModuleState();
    Module().hostMainWindow = reinterpret_cast<WindowHandle>(TestHostWindow());
    TestHostClicks().clear();
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    root = std::string(temp) + "sv-keys-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root.c_str(), nullptr);
    std::ofstream(root + "\\" + kKeyFileName) << kConfig;
    LoadKeyAssignmentFile(root.c_str(), ModuleKeyBindings());
    KeepKeyBindingsAsRead();
  }
  void TearDown() override {
    DeleteFileA((root + "\\" + kKeyFileName).c_str());
    DeleteFileA((root + "\\" + kKeyFileBackupName).c_str());
    RemoveDirectoryA(root.c_str());
  }
  DialogRun Run(const std::vector<DialogStep>& steps) {
    return RunDialogScript([&] { result = KeyAssignmentDialog(TestHostWindow()); }, steps);
  }
  std::string SavedFile() {
    SaveKeyAssignmentFile(root.c_str(), ModuleKeyBindings(), KeyBindingsAsRead());
    std::ifstream in(root + "\\" + kKeyFileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(KeysDialogTest, ListsTheFileBindingsAndOnlyCloseEndsIt) {
  std::vector<std::string> rows, columns, faults, problems;
  int stillOpen = 0;
  RECT window = {};
  SIZE screen = {};
  LONG listStyle = 0;
  auto inspect = [&](HWND d) {
    if (!IsWindowVisible(d)) return false;
    HWND list = GetDlgItem(d, IDC_LIST);
    for (int i = 0; i < Rows(list); ++i) rows.push_back(Row(list, i));
    for (int c = 0; c < 6; ++c) {
      char text[64] = {};
      LVCOLUMNA col = {};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      col.pszText = text;
      col.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
      columns.push_back(std::string(text) + " " + std::to_string(col.cx) + ((col.fmt & LVCFMT_JUSTIFYMASK) ? " !left" : ""));
    }
    listStyle = GetWindowLongA(list, GWL_STYLE);
    if (DialogTitle(d) != "Sightvantage Key Assignements") problems.push_back("title " + DialogTitle(d));
    if (IsWindowEnabled(GetDlgItem(d, IDC_KEYS_DELETE))) problems.push_back("Delete enabled");
    if ((GetWindowLongA(GetDlgItem(d, IDC_KEYS_CLOSE), GWL_STYLE) & 0x0F) != BS_DEFPUSHBUTTON)
      problems.push_back("Close not default");
    struct Place {
      int id, x, y, w, h;
      const char* text;
    } places[] = {
        {IDC_LIST, 5, 5, 345, 190, ""},           {IDC_KEYS_ADD, 5, 200, 50, 15, "Add..."},
        {IDC_KEYS_MODIFY, 60, 200, 50, 15, "Modify..."}, {IDC_KEYS_CLEAR, 115, 200, 50, 15, "Clear"},
        {IDC_KEYS_DELETE, 170, 200, 50, 15, "Delete"},   {IDC_KEYS_CLOSE, 300, 200, 50, 15, "Close"},
    };
    for (const Place& p : places) {
      RECT want = DialogUnitsToPixels(d, p.x, p.y, p.w, p.h);
      RECT got = ControlRect(d, GetDlgItem(d, p.id));
      if (!EqualRect(&want, &got) || ItemText(d, p.id) != p.text) problems.push_back(std::to_string(p.id));
    }
    RECT client;
    GetClientRect(d, &client);
    RECT size = DialogUnitsToPixels(d, 0, 0, 357, 221);
    if (!EqualRect(&client, &size)) problems.push_back("size");
    GetWindowRect(d, &window);
    HDC dc = GetDC(d);
    screen = {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    ReleaseDC(d, dc);
    faults = LayoutFaults(d);
    SaveDialogPicture(d, "keys-fixture");
    PostMessageA(d, WM_COMMAND, IDCANCEL, 0);  // Escape
    PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  };
  // A moment for the freshly shown window to reach the screen.
  DialogRun run = Run({WaitFor("Sightvantage Key Assignements"), Pause(300), inspect, Pause(100), [&](HWND d) {
                         stillOpen = DialogTitle(d) == "Sightvantage Key Assignements";
                         ClickButton(d, IDC_KEYS_CLOSE);
                         return true;
                       }});
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, result);
  EXPECT_EQ(1, stillOpen);
  const std::vector<std::string> expected = {
      "Toggle Fly-by|F|X|||",
      "Move eyepoint up|None||||",
      "Toggle Fly-by|||||",
      "TogglePilot|A||X|X|",
      "Walk forward|Joystick 1 Button 3||||X",
  };
  EXPECT_EQ(expected, rows);
  const std::vector<std::string> expectedColumns = {"Name 170", "Key 130", "Shift 40", "Control 50", "Alt 40", "Double 60"};
  EXPECT_EQ(expectedColumns, columns);
  EXPECT_EQ(static_cast<LONG>(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP),
            listStyle & (LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP));
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  // Centred on the screen, and the host was told before the list was built.
  EXPECT_EQ(screen.cx / 2 - (window.right - window.left) / 2, window.left);
  EXPECT_EQ(screen.cy / 2 - (window.bottom - window.top) / 2, window.top);
  ASSERT_EQ(1u, TestHostClicks().size());
  EXPECT_EQ("3 0x0066FAB4", TestHostClicks()[0]);
}

TEST_F(KeysDialogTest, TheCommandListHoldsEveryCommandSorted) {
  std::vector<std::string> rows, faults, problems;
  auto inspect = [&](HWND d) {
    HWND list = GetDlgItem(d, IDC_LIST);
    for (int i = 0; i < Rows(list); ++i) rows.push_back(Cell(list, i, 0));
    char text[64] = {};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = text;
    col.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    if (std::string(text) != "Command name" || col.cx != 320) problems.push_back("column");
    struct Place {
      int id, x, y, w, h;
      const char* text;
    } places[] = {
        {IDC_LIST, 5, 5, 240, 170, ""},
        {IDC_SELECT_OK, 135, 180, 50, 15, "OK"},
        {IDC_SELECT_CANCEL, 190, 180, 50, 15, "Cancel"},
    };
    for (const Place& p : places) {
      RECT want = DialogUnitsToPixels(d, p.x, p.y, p.w, p.h);
      RECT got = ControlRect(d, GetDlgItem(d, p.id));
      if (!EqualRect(&want, &got) || ItemText(d, p.id) != p.text) problems.push_back(std::to_string(p.id));
    }
    faults = LayoutFaults(d);
    SaveDialogPicture(d, "command-select");
    // Neither Escape nor the close box ends it.
    PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  };
  int cancelled = 0;
  DialogRun run = Run({WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_ADD),
                       WaitFor("Select a command in the following list"), inspect, Pause(100),
                       WaitFor("Select a command in the following list"), Click(IDC_SELECT_CANCEL),
                       [&](HWND d) {
                         cancelled = DialogTitle(d) == "Sightvantage Key Assignements";
                         return cancelled;
                       },
                       Click(IDC_KEYS_CLOSE)});
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, cancelled);
  ASSERT_EQ(54u, rows.size());  // the 50 and the added ones
  EXPECT_EQ("Crouch", rows.front());
  EXPECT_EQ("Walk forward", rows.back());
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_EQ(5, ModuleKeyBindings()->count);
  // Both list dialogs tell the host.
  EXPECT_EQ(2u, TestHostClicks().size());
}

TEST_F(KeysDialogTest, AddingACommandTwiceGivesTwoBindings) {
  std::vector<std::string> rows, faults;
  std::string captureText;
  LONG captureStyle = 0;
  RECT textRect = {}, textWant = {};
  auto add = [&](const char* description, WPARAM key, bool look) {
    std::vector<DialogStep> steps = {WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_ADD),
                                     WaitFor("Select a command in the following list"), Select(description),
                                     Click(IDC_SELECT_OK), WaitForCapture()};
    if (look)
      steps.push_back([&](HWND d) {
        captureText = ItemText(d, IDC_CAPTURE_TEXT);
        captureStyle = GetWindowLongA(d, GWL_STYLE);
        textRect = ControlRect(d, GetDlgItem(d, IDC_CAPTURE_TEXT));
        textWant = DialogUnitsToPixels(d, 5, 10, 140, 20);
        faults = LayoutFaults(d);
        SaveDialogPicture(d, "key-capture");
        return true;
      });
    steps.push_back(Post(WM_KEYUP, key, 0xC0000001));
    return steps;
  };
  std::vector<DialogStep> steps = add("Toggle Fly-by", 'G', true);
  for (const DialogStep& s : add("Toggle Fly-by", VK_F5, false)) steps.push_back(s);
  steps.push_back(WaitFor("Sightvantage Key Assignements"));
  steps.push_back(ReadRowsAndClose(&rows));
  DialogRun run = Run(steps);
  EXPECT_EQ(0, run.closedByWatchdog);
  ASSERT_EQ(7u, rows.size());
  EXPECT_EQ("Toggle Fly-by|G||||", rows[5]);
  EXPECT_EQ("Toggle Fly-by|F5||||", rows[6]);
  const KeyBindingTable* table = ModuleKeyBindings();
  ASSERT_EQ(7, table->count);
  EXPECT_STREQ("ToggleFlyBy", table->items[6].name);
  EXPECT_EQ(VK_F5, table->items[6].code);
  EXPECT_EQ("Please press a key or mouse button...", captureText);
  EXPECT_EQ(static_cast<LONG>(WS_POPUP | DS_MODALFRAME), captureStyle & (WS_POPUP | DS_MODALFRAME | WS_CAPTION));
  EXPECT_TRUE(EqualRect(&textWant, &textRect));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(KeysDialogTest, EscapeCancelsTheCaptureAndNothingIsAdded) {
  int result = -1;
  std::vector<DialogStep> steps = {WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_ADD),
                                   WaitFor("Select a command in the following list"), Select("Crouch"),
                                   Click(IDC_SELECT_OK), WaitForCapture(),
                                   // Pressing alone captures nothing; the release of Escape cancels.
                                   Post(WM_KEYDOWN, 'H', 1), Post(WM_LBUTTONDOWN, MK_LBUTTON), Pause(150),
                                   WaitForCapture(), Post(WM_KEYUP, VK_ESCAPE, 0xC0000001),
                                   WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_CLOSE)};
  DialogRun run = RunDialogScript([&] { result = KeyAssignmentDialog(TestHostWindow()); }, steps);
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(static_cast<int>(steps.size()), run.stepsDone);
  EXPECT_EQ(5, ModuleKeyBindings()->count);
}

TEST_F(KeysDialogTest, ModifyTakesTheCapturedInputAndClearLeavesNone) {
  std::vector<std::string> rows;
  DialogRun run = Run({
      WaitFor("Sightvantage Key Assignements"),
      SelectIndex(1),
      Click(IDC_KEYS_MODIFY),
      WaitForCapture(),
      Post(WM_MBUTTONUP, 0),
      WaitFor("Sightvantage Key Assignements"),
      SelectIndex(4),
      Click(IDC_KEYS_CLEAR),
      Pause(50),
      ReadRowsAndClose(&rows),
  });
  EXPECT_EQ(0, run.closedByWatchdog);
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ("Move eyepoint up|Middle mouse button||||", rows[1]);
  EXPECT_EQ("Walk forward|None||||", rows[4]);
  const KeyBindingTable* table = ModuleKeyBindings();
  EXPECT_EQ(1002, table->items[1].code);
  EXPECT_EQ(0, table->items[4].code);
  EXPECT_EQ(0, table->items[4].doubleAction);
  EXPECT_STREQ("PilotForward", table->items[4].name);
  // What shut-down writes (read back in text mode).
  EXPECT_EQ("[Keyboard]\n\nToggleFlyBy=F,SHIFT\nPilotUp=MOUSE_BUTTON_2\nToggleFlyBy=JOYSTICK_1_SLIDER_3\n"
            "TogglePilot=A,CONTROL,ALT\nPilotForward=NONE\n\n",
            SavedFile());
}

TEST_F(KeysDialogTest, WithoutASelectionModifyClearAndOkDoNothing) {
  std::vector<std::string> rows;
  DialogRun run = Run({
      WaitFor("Sightvantage Key Assignements"),
      Click(IDC_KEYS_MODIFY),
      Click(IDC_KEYS_CLEAR),
      Click(IDC_KEYS_ADD),
      WaitFor("Select a command in the following list"),
      Click(IDC_SELECT_OK),
      Pause(100),
      WaitFor("Select a command in the following list"),
      Click(IDC_SELECT_CANCEL),
      WaitFor("Sightvantage Key Assignements"),
      ReadRowsAndClose(&rows),
  });
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(5u, rows.size());
  EXPECT_EQ("Toggle Fly-by|F|X|||", rows[0]);
}

TEST_F(KeysDialogTest, AFullTableMakesOkDoNothing) {
  KeyBindingTable* table = ModuleKeyBindings();
  KeyBinding filler = {};
  std::strcpy(filler.name, "PilotUp");
  while (AddKeyBinding(table, filler)) {
  }
  ASSERT_EQ(256, table->count);
  int stillOpen = 0;
  DialogRun run = Run({WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_ADD),
                       WaitFor("Select a command in the following list"), Select("Crouch"), Click(IDC_SELECT_OK),
                       Pause(150),
                       [&](HWND d) {
                         stillOpen = DialogTitle(d) == "Select a command in the following list";
                         ClickButton(d, IDC_SELECT_CANCEL);
                         return true;
                       },
                       WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_CLOSE)});
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, stillOpen);
  EXPECT_EQ(256, table->count);
}

TEST_F(KeysDialogTest, AJoystickButtonIsCapturedOnItsRelease) {
  UseMockJoystick();
  // Held since before the dialog opened: the two polls on opening take it
  // as the present state, so it reports nothing.
  SetMockJoystickButton(4, 1);
  int openWhileHeld = 0;
  DialogRun run = Run({
      WaitFor("Sightvantage Key Assignements"),
      SelectIndex(0),
      Click(IDC_KEYS_MODIFY),
      WaitForCapture(),
      [](HWND) {
        SetMockJoystickButton(1, 1);  // button 2 of joystick 1 pressed
        return true;
      },
      // Released only once the dialog's timer has seen the press: a busy
      // machine may delay the timer past any fixed pause.
      [](HWND) { return JoystickButtonHeld(JoystickButtonCode(0, 1)) != 0; },
      [&](HWND d) {
        openWhileHeld = GetDlgItem(d, IDC_CAPTURE_TEXT) != nullptr;
        SetMockJoystickButton(1, 0);
        return true;
      },
      WaitFor("Sightvantage Key Assignements"),
      Click(IDC_KEYS_CLOSE),
  });
  StopMockJoystick();
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, openWhileHeld);
  EXPECT_EQ(311, ModuleKeyBindings()->items[0].code);
  EXPECT_EQ(0, ModuleKeyBindings()->items[0].modifiers);
}

// Joystick 1 unplugged: the capture window's own poll skips it and still
// reads joystick 2.
TEST_F(KeysDialogTest, AButtonOfALaterJoystickIsCapturedWithAnEarlierOneUnplugged) {
  UseMockJoystick(2);
  UnplugMockJoystick(0);
  DialogRun run = Run({
      WaitFor("Sightvantage Key Assignements"),
      SelectIndex(0),
      Click(IDC_KEYS_MODIFY),
      WaitForCapture(),
      [](HWND) {
        SetMockJoystickButtonOf(1, 1, 1);  // button 2 of joystick 2 pressed
        return true;
      },
      [](HWND) { return JoystickButtonHeld(JoystickButtonCode(1, 1)) != 0; },
      [](HWND) {
        SetMockJoystickButtonOf(1, 1, 0);
        return true;
      },
      WaitFor("Sightvantage Key Assignements"),
      Click(IDC_KEYS_CLOSE),
  });
  StopMockJoystick();
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(511, ModuleKeyBindings()->items[0].code);
}

TEST_F(KeysDialogTest, TheFrameUpdateLeavesTheJoysticksToTheOpenCaptureDialog) {
  UseMockJoystick();
  // Button 2 of joystick 1 runs ToggleFlyBy; the host's frames go on while
  // the capture dialog is open.
  KeyBinding fly = {};
  std::strcpy(fly.name, "ToggleFlyBy");
  fly.code = 311;
  AddKeyBinding(ModuleKeyBindings(), fly);
  ModuleState& m = Module();
  m.hostMainWindow = reinterpret_cast<WindowHandle>(CreateHostWindow("FS98MAIN"));
  m.engine.input.bindings = ModuleKeyBindings();
  m.engine.input.commandCallback = CommandHandler;
  m.clock.runTime = 10.0;
  const int flyBy = m.settings.FlyByActive;
  auto frames = [](HWND) {
    for (int i = 0; i < 3; ++i) RunFrameUpdate();
    return true;
  };
  DialogRun run = Run({
      WaitFor("Sightvantage Key Assignements"),
      SelectIndex(1),
      Click(IDC_KEYS_MODIFY),
      WaitForCapture(),
      // Each change with frames before the dialog's timer can see it.
      [&](HWND d) {
        SetMockJoystickButton(1, 1);
        return frames(d);
      },
      // Released only once the dialog's timer has seen the press: a busy
      // machine may delay the timer past any fixed pause.
      [](HWND) { return JoystickButtonHeld(JoystickButtonCode(0, 1)) != 0; },
      [&](HWND d) {
        SetMockJoystickButton(1, 0);
        return frames(d);
      },
      WaitFor("Sightvantage Key Assignements"),
      Click(IDC_KEYS_CLOSE),
  });
  EXPECT_EQ(flyBy, m.settings.FlyByActive);
  // Closed again, the dialog leaves the joysticks to the frame update: the
  // bound button runs its command.
  EXPECT_EQ(0, JoystickCaptureOpen());
  SetMockJoystickButton(1, 1);
  frames(nullptr);
  SetMockJoystickButton(1, 0);
  frames(nullptr);
  EXPECT_EQ(1 - flyBy, m.settings.FlyByActive);
  StopMockJoystick();
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(311, ModuleKeyBindings()->items[1].code);
  DestroyWindow(reinterpret_cast<HWND>(m.hostMainWindow));
}

// An input held when the capture opens, in the thread's key state, the
// desktop's or both: its release is no capture, its next press and release
// are. Walker keys (letters, digits, the number pad) are held while flying.
TEST_F(KeysDialogTest, AnInputHeldAtTheOpeningIsCapturedOnlyAfterANewPress) {
  struct Case {
    const char* what;
    int vk;
    int threadState, asyncState;
    UINT down, up;
    InputCode code;
  };
  const Case cases[] = {
      {"a letter in the thread's state", 'W', 1, 0, WM_KEYDOWN, WM_KEYUP, 'W'},
      {"a letter in the desktop's state", 'W', 0, 1, WM_KEYDOWN, WM_KEYUP, 'W'},
      {"a digit", '5', 1, 1, WM_KEYDOWN, WM_KEYUP, '5'},
      {"a number-pad key", VK_NUMPAD8, 0, 1, WM_KEYDOWN, WM_KEYUP, VK_NUMPAD8},
      {"a function key", VK_F5, 1, 0, WM_KEYDOWN, WM_KEYUP, VK_F5},
      {"the space bar", VK_SPACE, 0, 1, WM_KEYDOWN, WM_KEYUP, VK_SPACE},
      {"the left mouse button", VK_LBUTTON, 1, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, kMouseButtonLeft},
      {"the right mouse button", VK_RBUTTON, 0, 1, WM_RBUTTONDOWN, WM_RBUTTONUP, kMouseButtonRight},
      {"the middle mouse button", VK_MBUTTON, 1, 1, WM_MBUTTONDOWN, WM_MBUTTONUP, kMouseButtonMiddle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseMockKeyState();
    SetMockKeyHeld(c.vk, c.threadState, c.asyncState);
    ASSERT_NE(0, (GetKeyState(c.vk) | GetAsyncKeyState(c.vk)) & 0x8000);
    const int keyCode = c.down == WM_KEYDOWN;
    int stillOpen = 0;
    DialogRun run = Run({
        WaitFor("Sightvantage Key Assignements"),
        SelectIndex(0),
        Click(IDC_KEYS_MODIFY),
        WaitForCapture(),
        Post(c.up, keyCode ? c.vk : 0, keyCode ? 0xC0000001 : 0),
        [&](HWND d) {
          stillOpen = GetDlgItem(d, IDC_CAPTURE_TEXT) != nullptr;
          SetMockKeyHeld(c.vk, 0, 0);
          return true;
        },
        Post(c.down, keyCode ? c.vk : 0, keyCode ? 1 : 0),
        Post(c.up, keyCode ? c.vk : 0, keyCode ? 0xC0000001 : 0),
        WaitFor("Sightvantage Key Assignements"),
        Click(IDC_KEYS_CLOSE),
    });
    StopMockKeyState();
    EXPECT_EQ(0, run.closedByWatchdog);
    EXPECT_EQ(1, stillOpen);
    EXPECT_EQ(c.code, ModuleKeyBindings()->items[0].code);
  }
}

// The first mock joystick's button put down or up, and a wait until the
// capture dialog's timer has seen it.
DialogStep JoystickButton(int button, int down) {
  return [=](HWND) {
    SetMockJoystickButton(button, down);
    return true;
  };
}
DialogStep UntilPolled(int button, int down) {
  return [=](HWND) { return (JoystickButtonHeld(JoystickButtonCode(0, button)) != 0) == (down != 0); };
}

// A joystick button held when the capture opens: its release is no capture,
// its next press and release are.
TEST_F(KeysDialogTest, AJoystickButtonHeldAtTheOpeningIsCapturedAfterANewPress) {
  UseMockJoystick();
  SetMockJoystickButton(4, 1);
  int stillOpen = 0;
  DialogRun run = Run({
      WaitFor("Sightvantage Key Assignements"), SelectIndex(0), Click(IDC_KEYS_MODIFY), WaitForCapture(),
      JoystickButton(4, 0), UntilPolled(4, 0), Pause(300),
      [&](HWND d) {
        stillOpen = GetDlgItem(d, IDC_CAPTURE_TEXT) != nullptr;
        return true;
      },
      JoystickButton(4, 1), UntilPolled(4, 1), JoystickButton(4, 0),
      WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_CLOSE),
  });
  StopMockJoystick();
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(1, stillOpen);
  EXPECT_EQ(JoystickButtonCode(0, 4), ModuleKeyBindings()->items[0].code);
}

TEST_F(KeysDialogTest, TheMenuItemOpensIt) {
  int opened = 0;
  RunDialogScript([] { RunMenuFollowUp(kFollowKeysDialog, TestHostWindow()); },
                  {[&](HWND d) {
                     opened = DialogTitle(d) == "Sightvantage Key Assignements";
                     ClickButton(d, IDC_KEYS_CLOSE);
                     return true;
                   }});
  EXPECT_EQ(1, opened);
}

// Modifier keys held through the desktop's input, as a user's fingers would.
void Key(WORD vk, bool down) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}
bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

DialogStep Hold(WORD vk) {
  auto sent = std::make_shared<bool>(false);
  return [=](HWND d) {
    if (!*sent) {
      SetForegroundWindow(d);
      Key(vk, true);
      *sent = true;
    }
    return Held(vk);
  };
}
DialogStep Release(WORD vk) {
  return [=](HWND) {
    Key(vk, false);
    return true;
  };
}

struct KeyCaptureWithModifiers : KeysDialogTest {
  void TearDown() override {
    for (WORD vk : {VK_CONTROL, VK_SHIFT, VK_MENU})
      if (Held(vk)) Key(vk, false);
    KeysDialogTest::TearDown();
  }
  // Modify on row 0 with the capture script in between.
  void Capture(const std::vector<DialogStep>& inCapture, const std::vector<DialogStep>& after = {}) {
    std::vector<DialogStep> steps = {WaitFor("Sightvantage Key Assignements"), SelectIndex(0), Click(IDC_KEYS_MODIFY),
                                     WaitForCapture()};
    steps.insert(steps.end(), inCapture.begin(), inCapture.end());
    steps.push_back(WaitFor("Sightvantage Key Assignements"));
    steps.insert(steps.end(), after.begin(), after.end());
    steps.push_back(Click(IDC_KEYS_CLOSE));
    DialogRun run = Run(steps);
    EXPECT_EQ(0, run.closedByWatchdog);
    EXPECT_EQ(static_cast<int>(steps.size()), run.stepsDone);
  }
};

TEST_F(KeyCaptureWithModifiers, ControlFWithControlReleasedLast) {
  Capture({Hold(VK_CONTROL), Post(WM_KEYUP, 'F', 0xC0000001)}, {Release(VK_CONTROL)});
  EXPECT_EQ('F', ModuleKeyBindings()->items[0].code);
  EXPECT_EQ(ModControl, ModuleKeyBindings()->items[0].modifiers);
}

// Pressed for real, a key reaches the capture through the static text's
// forwarding, the window that has the keyboard.
TEST_F(KeyCaptureWithModifiers, AKeyPressedForRealIsCaptured) {
  Capture({Hold('G'), Release('G')});
  EXPECT_EQ('G', ModuleKeyBindings()->items[0].code);
  EXPECT_EQ(0, ModuleKeyBindings()->items[0].modifiers);
}

TEST_F(KeyCaptureWithModifiers, ControlReleasedFirstIsTheControlKeyItself) {
  Capture({Hold(VK_CONTROL), Release(VK_CONTROL),
           [](HWND) { return !Held(VK_CONTROL); },
           Post(WM_KEYUP, VK_CONTROL, 0xC0000001)});
  EXPECT_EQ(VK_CONTROL, ModuleKeyBindings()->items[0].code);
  EXPECT_EQ(0, ModuleKeyBindings()->items[0].modifiers);
}

TEST_F(KeyCaptureWithModifiers, AMouseButtonWithAltHeld) {
  // Shift between Alt's press and release keeps Alt's release from opening
  // a window's system menu.
  Capture({Hold(VK_MENU), Post(WM_RBUTTONUP, 0)}, {Hold(VK_SHIFT), Release(VK_SHIFT), Release(VK_MENU)});
  EXPECT_EQ(1001, ModuleKeyBindings()->items[0].code);
  EXPECT_EQ(ModAlt, ModuleKeyBindings()->items[0].modifiers);
}

TEST_F(KeyCaptureWithModifiers, TheEnterThatOpensTheCaptureIsNotTheNewKey) {
  // Enter on the command list's OK opens the capture on the key press; its
  // release is not taken. Enter pressed and released again is.
  int stillOpen = 0;
  std::vector<DialogStep> steps = {WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_ADD),
                                   WaitFor("Select a command in the following list"), Select("Crouch"),
                                   [](HWND d) {
                                     SetForegroundWindow(d);
                                     SetFocus(GetDlgItem(d, IDC_LIST));
                                     Key(VK_RETURN, true);
                                     return true;
                                   },
                                   WaitForCapture(), Release(VK_RETURN), Pause(300),
                                   [&](HWND d) {
                                     stillOpen = GetDlgItem(d, IDC_CAPTURE_TEXT) != nullptr;
                                     return true;
                                   },
                                   Hold(VK_RETURN), Release(VK_RETURN),
                                   WaitFor("Sightvantage Key Assignements"), Click(IDC_KEYS_CLOSE)};
  DialogRun run = Run(steps);
  if (Held(VK_RETURN)) Key(VK_RETURN, false);
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(static_cast<int>(steps.size()), run.stepsDone);
  EXPECT_EQ(1, stillOpen);
  const KeyBindingTable* table = ModuleKeyBindings();
  ASSERT_EQ(6, table->count);
  EXPECT_STREQ("PilotCrouch", table->items[5].name);
  EXPECT_EQ(VK_RETURN, table->items[5].code);
  EXPECT_EQ(0, table->items[5].modifiers);
}

}  // namespace
