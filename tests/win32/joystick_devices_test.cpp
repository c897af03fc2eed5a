// The joysticks through DirectInput's real interfaces, with controllers of the
// test's own behind the module's one place of creation.
#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>
#include <dinput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "host/platform.h"
#include "host/window_messages.h"
#include "input/joysticks.h"
#include "win32/direct_input_mocks.h"
#include "win32/joystick_devices.h"

// Runs the joystick module against mock DirectInput controllers and checks what it opens, polls,
// posts and releases. A test sets button states and failure codes on the mock devices, and each
// call of PostJoystickButtons plays one frame. The messages land in the window of a PostBox, whose
// Take empties them for comparison. The expected codes follow 310 + 200 * slot + button, so button
// 3 in slot 0 is 313. The last test goes to the real DirectInput instead.
static_assert(kJoystickInputLost == DIERR_INPUTLOST, "input lost");

using namespace direct_input_mocks;

namespace {

// A window of the test's own that collects the posted button messages.
struct PostBox {
  HWND window;
  PostBox() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SvJoystickTestBox";
    // A later PostBox registers the same class again, which fails because it exists. The result is
    // ignored and the window is made from the class already there.
    RegisterClassA(&wc);
    window = CreateWindowA("SvJoystickTestBox", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~PostBox() { DestroyWindow(window); }
  std::vector<std::pair<UINT, WPARAM>> Take() {
    std::vector<std::pair<UINT, WPARAM>> out;
    MSG m;
    // The filter takes the range from button down to button up, so other messages stay queued.
    // Removing what it finds makes the next Take return just what was posted since.
    while (PeekMessageA(&m, window, kMsgJoyButtonDown, kMsgJoyButtonUp, PM_REMOVE)) {
      EXPECT_EQ(0, m.lParam);
      out.emplace_back(m.message, m.wParam);
    }
    return out;
  }
};
typedef std::vector<std::pair<UINT, WPARAM>> Posted;


TEST(JoystickDevices, OpensTheFirstFourOfFiveAsDirectInputAsksToBe) {
  MockControllers m(5);
  PostBox box;
  EXPECT_EQ(0, OpenJoysticks());
  EXPECT_EQ(4, JoystickCount());
  EXPECT_EQ(GetModuleHandleA(nullptr), g_createInstance);
  EXPECT_EQ(0x0800u, g_createVersion);
  EXPECT_TRUE(IsEqualIID(IID_IDirectInput8A, g_createIid));
  EXPECT_EQ(static_cast<DWORD>(DI8DEVCLASS_GAMECTRL), m.input.enumClass);
  EXPECT_EQ(static_cast<DWORD>(DIEDFL_ATTACHEDONLY), m.input.enumFlags);
  // The enumeration runs to its end; the fifth is not created.
  EXPECT_EQ((std::vector<BOOL>{DIENUM_CONTINUE, DIENUM_CONTINUE, DIENUM_CONTINUE, DIENUM_CONTINUE, DIENUM_CONTINUE}),
            m.input.callbackAnswers);
  for (int i = 0; i < 4; ++i) {
    // 580 bytes is the ANSI device instance of DirectInput 8 and 44 the capabilities. DirectInput
    // refuses a structure whose size field is wrong.
    EXPECT_EQ(580u, m.devices[i].infoSize);
    EXPECT_EQ(44u, m.devices[i].capsSize);
    EXPECT_EQ(&c_dfDIJoystick2, m.devices[i].format);
    EXPECT_EQ(static_cast<DWORD>(DIDFT_BUTTON), m.devices[i].objectFlags);
  }
  EXPECT_EQ(nullptr, m.devices[4].format);
  for (int i = 0; i < 5; ++i) m.Press(i, 0, 1);
  // The first poll of each device fails: each is acquired then, and read
  // at the next poll.
  for (int i = 0; i < 5; ++i) m.devices[i].pollScript = {DIERR_NOTACQUIRED};
  for (int frame = 0; frame < 5; ++frame) PostJoystickButtons(reinterpret_cast<WindowHandle>(box.window));
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 310}, {kMsgJoyButtonDown, 510}, {kMsgJoyButtonDown, 710},
                    {kMsgJoyButtonDown, 910}}),
            box.Take());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(1, m.devices[i].acquires) << i;
    // 272 bytes is DIJOYSTATE2, the structure that belongs to the c_dfDIJoystick2 format set on
    // opening.
    EXPECT_EQ(272u, m.devices[i].stateSize) << i;
  }
  EXPECT_EQ(0, m.devices[4].polls);
}

// Device 0 fails on its format and device 1 on its capabilities. The third device then takes slot
// 0, so its button 3 arrives as 310 + 3 = 313 and not as 713.
TEST(JoystickDevices, ADeviceThatFailsToOpenLeavesItsSlotToTheNext) {
  MockControllers m(3);
  m.devices[0].failFormat = DIERR_INVALIDPARAM;
  m.devices[1].failCaps = E_FAIL;
  PostBox box;
  EXPECT_EQ(0, OpenJoysticks());
  EXPECT_EQ(1, JoystickCount());
  EXPECT_EQ(0, m.devices[0].refs);  // released
  EXPECT_EQ(0, m.devices[1].refs);
  m.Press(2, 3, 1);
  PostJoystickButtons(reinterpret_cast<WindowHandle>(box.window));
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 313}}), box.Take());
}

TEST(JoystickDevices, HeldButtonsAndQuickPresses) {
  MockControllers m(4);
  PostBox box;
  OpenJoysticks();
  WindowHandle w = reinterpret_cast<WindowHandle>(box.window);
  m.Press(1, 0, 1);
  // Messages mark changes, not states: three frames with the button held give one down, and three
  // after the release give one up.
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(w);
  m.Press(1, 0, 0);
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 510}, {kMsgJoyButtonUp, 510}}), box.Take());
  // Down and up again between two polls: nothing.
  m.Press(2, 7, 1);
  m.Press(2, 7, 0);
  PostJoystickButtons(w);
  EXPECT_TRUE(box.Take().empty());
  // The highest code there is: the last button of the last slot, 310 + 3 * 200 + 127 = 1037.
  m.Press(3, 127, 1);
  PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 1037}}), box.Take());
}

// Unplugged, joystick 1 fails in every poll: it is skipped and joystick 2
// is read; the button it held is released once, and pressed anew when it
// is plugged in again with the button still held.
TEST(JoystickDevices, AnUnpluggedControllerIsSkippedAndTheLaterSlotsRead) {
  MockControllers m(2);
  PostBox box;
  OpenJoysticks();
  WindowHandle w = reinterpret_cast<WindowHandle>(box.window);
  m.Press(0, 4, 1);
  PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 314}}), box.Take());
  m.devices[0].pollResult = DIERR_UNPLUGGED;
  m.devices[0].acquireResult = DIERR_UNPLUGGED;
  m.devices[0].stateResult = DIERR_UNPLUGGED;
  const int polledBefore = m.devices[1].polls;
  PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonUp, 314}}), box.Take());
  m.Press(1, 1, 1);
  for (int frame = 0; frame < 9; ++frame) PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 511}}), box.Take());
  EXPECT_EQ(polledBefore + 10, m.devices[1].polls);
  EXPECT_EQ(10, m.devices[0].acquires);  // one attempt per poll: unplugged is not input lost

  m.devices[0].pollScript = {DIERR_NOTACQUIRED};
  m.devices[0].pollResult = DI_OK;
  m.devices[0].acquireResult = DI_OK;
  m.devices[0].stateResult = DI_OK;
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 314}}), box.Take());
}

TEST(JoystickDevices, InputLostRetriesAreBounded) {
  MockControllers m(1);
  OpenJoysticks();
  m.devices[0].pollResult = DIERR_INPUTLOST;
  m.devices[0].acquireResult = DIERR_INPUTLOST;
  // The state read is left to succeed, and the result is its result: the failed poll and the
  // failed acquires do not show in it.
  EXPECT_EQ(0, PollJoysticks());
  EXPECT_EQ(kJoystickAcquireAttempts, m.devices[0].acquires);
}

TEST(JoystickDevices, AFailedStateReadIsReturned) {
  MockControllers m(1);
  OpenJoysticks();
  m.devices[0].stateResult = DIERR_NOTACQUIRED;
  EXPECT_EQ(DIERR_NOTACQUIRED, PollJoysticks());
}

TEST(JoystickDevices, CloseReleasesDevicesThenDirectInput) {
  MockControllers m(2);
  OpenJoysticks();
  CloseJoysticks();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(1, m.devices[i].unacquires);
    EXPECT_EQ(0, m.devices[i].refs);
  }
  EXPECT_EQ(0, m.input.refs);
  EXPECT_EQ(0, JoystickCount());
  CloseJoysticks();  // twice is harmless
}

TEST(JoystickDevices, NoDirectInputMeansNoJoysticks) {
  MockControllers m(0);
  g_createResult = DIERR_OLDDIRECTINPUTVERSION;
  EXPECT_EQ(DIERR_OLDDIRECTINPUTVERSION, OpenJoysticks());
  EXPECT_EQ(0, JoystickCount());
  EXPECT_EQ(0, PollJoysticks());
  // A failed enumeration is returned, the devices it gave are kept.
  g_createResult = DI_OK;
  MockControllers n(1);
  n.input.enumResult = DIERR_INVALIDPARAM;
  EXPECT_EQ(DIERR_INVALIDPARAM, OpenJoysticks());
  EXPECT_EQ(1, JoystickCount());
}

// Wine's own dinput8: without a controller nothing is opened or reported.
TEST(JoystickDevices, RealDirectInputWithoutControllers) {
  SetDirectInputFactory(nullptr);
  PostBox box;
  OpenJoysticks();
  // The machine may have controllers of its own, so the count has just an upper bound, and silence
  // is expected only when none was opened.
  EXPECT_LE(JoystickCount(), 4);
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(reinterpret_cast<WindowHandle>(box.window));
  if (JoystickCount() == 0) {
    EXPECT_TRUE(box.Take().empty());
  }
  CloseJoysticks();
}

}  // namespace
