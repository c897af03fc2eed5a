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
#include "win32/joystick_devices.h"

static_assert(kJoystickInputLost == DIERR_INPUTLOST, "input lost");

namespace {

HRESULT Next(std::deque<HRESULT>& script, HRESULT otherwise) {
  if (script.empty()) return otherwise;
  HRESULT r = script.front();
  script.pop_front();
  return r;
}

struct MockDevice : IDirectInputDevice8A {
  int index = 0;
  LONG refs = 1;
  HRESULT failInfo = DI_OK, failFormat = DI_OK, failCaps = DI_OK, failObjects = DI_OK;
  std::deque<HRESULT> pollScript, acquireScript, stateScript;
  HRESULT pollResult = DI_OK, acquireResult = DI_OK, stateResult = DI_OK;
  BYTE buttons[128] = {};
  int polls = 0, acquires = 0, unacquires = 0, states = 0;
  DWORD infoSize = 0, capsSize = 0, objectFlags = 0, stateSize = 0;
  LPCDIDATAFORMAT format = nullptr;

  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetCapabilities)(LPDIDEVCAPS caps) override {
    capsSize = caps->dwSize;
    return failCaps;
  }
  STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD flags) override {
    objectFlags = flags;
    return failObjects;
  }
  STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) override { return E_NOTIMPL; }
  STDMETHOD(SetProperty)(REFGUID, LPCDIPROPHEADER) override { return E_NOTIMPL; }
  STDMETHOD(Acquire)() override {
    ++acquires;
    return Next(acquireScript, acquireResult);
  }
  STDMETHOD(Unacquire)() override {
    ++unacquires;
    return DI_OK;
  }
  STDMETHOD(GetDeviceState)(DWORD size, LPVOID data) override {
    ++states;
    stateSize = size;
    HRESULT r = Next(stateScript, stateResult);
    if (SUCCEEDED(r) && size == sizeof(DIJOYSTATE2)) {
      DIJOYSTATE2* state = static_cast<DIJOYSTATE2*>(data);
      std::memset(state, 0, sizeof *state);
      std::memcpy(state->rgbButtons, buttons, sizeof buttons);
    }
    return r;
  }
  STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT f) override {
    format = f;
    return failFormat;
  }
  STDMETHOD(SetEventNotification)(HANDLE) override { return E_NOTIMPL; }
  STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA info) override {
    infoSize = info->dwSize;
    return failInfo;
  }
  STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override { return E_NOTIMPL; }
  STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(GetForceFeedbackState)(LPDWORD) override { return E_NOTIMPL; }
  STDMETHOD(SendForceFeedbackCommand)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHOD(Escape)(LPDIEFFESCAPE) override { return E_NOTIMPL; }
  STDMETHOD(Poll)() override {
    ++polls;
    return Next(pollScript, pollResult);
  }
  STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumEffectsInFile)(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(WriteEffectToFile)(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(BuildActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERA) override { return E_NOTIMPL; }
};

struct MockDirectInput : IDirectInput8A {
  std::vector<MockDevice*> devices;  // offered in this order
  LONG refs = 1;
  DWORD enumClass = 0, enumFlags = 0;
  std::vector<BOOL> callbackAnswers;
  HRESULT enumResult = DI_OK;

  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(CreateDevice)(REFGUID guid, LPDIRECTINPUTDEVICE8A* out, LPUNKNOWN) override {
    *out = nullptr;
    for (MockDevice* d : devices) {
      if (static_cast<int>(guid.Data1) == d->index) {
        d->refs = 1;
        *out = d;
        return DI_OK;
      }
    }
    return DIERR_DEVICENOTREG;
  }
  STDMETHOD(EnumDevices)(DWORD type, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD flags) override {
    enumClass = type;
    enumFlags = flags;
    for (MockDevice* d : devices) {
      DIDEVICEINSTANCEA instance;
      std::memset(&instance, 0, sizeof instance);
      instance.dwSize = sizeof instance;
      instance.guidInstance.Data1 = static_cast<DWORD>(d->index);
      BOOL answer = callback(&instance, ref);
      callbackAnswers.push_back(answer);
      if (answer == DIENUM_STOP) break;
    }
    return enumResult;
  }
  STDMETHOD(GetDeviceStatus)(REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(Initialize)(HINSTANCE, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(FindDevice)(REFGUID, LPCSTR, LPGUID) override { return E_NOTIMPL; }
  STDMETHOD(EnumDevicesBySemantics)(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHOD(ConfigureDevices)(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID) override {
    return E_NOTIMPL;
  }
};

MockDirectInput* g_input;
HRESULT g_createResult = DI_OK;
HINSTANCE g_createInstance;
DWORD g_createVersion;
IID g_createIid;

HRESULT WINAPI CreateMock(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, LPUNKNOWN) {
  g_createInstance = instance;
  g_createVersion = version;
  g_createIid = iid;
  if (FAILED(g_createResult)) {
    *out = nullptr;
    return g_createResult;
  }
  *out = static_cast<IDirectInput8A*>(g_input);
  return DI_OK;
}

// A window of the test's own that collects the posted button messages.
struct PostBox {
  HWND window;
  PostBox() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SvJoystickTestBox";
    RegisterClassA(&wc);
    window = CreateWindowA("SvJoystickTestBox", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~PostBox() { DestroyWindow(window); }
  std::vector<std::pair<UINT, WPARAM>> Take() {
    std::vector<std::pair<UINT, WPARAM>> out;
    MSG m;
    while (PeekMessageA(&m, window, kMsgJoyButtonDown, kMsgJoyButtonUp, PM_REMOVE)) {
      EXPECT_EQ(0, m.lParam);
      out.emplace_back(m.message, m.wParam);
    }
    return out;
  }
};
typedef std::vector<std::pair<UINT, WPARAM>> Posted;

struct MockControllers {
  MockDevice devices[5];
  MockDirectInput input;
  explicit MockControllers(int count) {
    for (int i = 0; i < count; ++i) {
      devices[i].index = 100 + i;
      input.devices.push_back(&devices[i]);
    }
    g_input = &input;
    g_createResult = DI_OK;
    SetDirectInputFactory(CreateMock);
  }
  ~MockControllers() {
    CloseJoysticks();
    SetDirectInputFactory(nullptr);
  }
  void Press(int device, int button, int down) { devices[device].buttons[button] = down ? 0x80 : 0; }
};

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
    EXPECT_EQ(580u, m.devices[i].infoSize);
    EXPECT_EQ(44u, m.devices[i].capsSize);
    EXPECT_EQ(&c_dfDIJoystick2, m.devices[i].format);
    EXPECT_EQ(static_cast<DWORD>(DIDFT_BUTTON), m.devices[i].objectFlags);
  }
  EXPECT_EQ(nullptr, m.devices[4].format);
  for (int i = 0; i < 5; ++i) m.Press(i, 0, 1);
  // The first poll of each device fails until it is acquired, one per poll.
  for (int i = 0; i < 5; ++i) m.devices[i].pollScript = {DIERR_NOTACQUIRED};
  for (int frame = 0; frame < 5; ++frame) PostJoystickButtons(reinterpret_cast<WindowHandle>(box.window));
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 310}, {kMsgJoyButtonDown, 510}, {kMsgJoyButtonDown, 710},
                    {kMsgJoyButtonDown, 910}}),
            box.Take());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(1, m.devices[i].acquires) << i;
    EXPECT_EQ(272u, m.devices[i].stateSize) << i;
  }
  EXPECT_EQ(0, m.devices[4].polls);
}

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
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(w);
  m.Press(1, 0, 0);
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 510}, {kMsgJoyButtonUp, 510}}), box.Take());
  // Down and up again between two polls: nothing.
  m.Press(2, 7, 1);
  m.Press(2, 7, 0);
  PostJoystickButtons(w);
  EXPECT_TRUE(box.Take().empty());
  m.Press(3, 127, 1);
  PostJoystickButtons(w);
  EXPECT_EQ((Posted{{kMsgJoyButtonDown, 1037}}), box.Take());
}

TEST(JoystickDevices, AnUnpluggedControllerStopsTheLaterSlots) {
  MockControllers m(2);
  PostBox box;
  OpenJoysticks();
  WindowHandle w = reinterpret_cast<WindowHandle>(box.window);
  PostJoystickButtons(w);
  m.devices[0].pollResult = DIERR_UNPLUGGED;
  m.devices[0].acquireResult = DIERR_UNPLUGGED;
  m.devices[0].stateResult = DIERR_UNPLUGGED;
  const int polledBefore = m.devices[1].polls;
  m.Press(1, 1, 1);
  for (int frame = 0; frame < 10; ++frame) PostJoystickButtons(w);
  EXPECT_TRUE(box.Take().empty());
  EXPECT_EQ(polledBefore, m.devices[1].polls);
  EXPECT_EQ(10, m.devices[0].acquires);  // one attempt per poll: unplugged is not input lost
}

TEST(JoystickDevices, InputLostRetriesAreBounded) {
  MockControllers m(1);
  OpenJoysticks();
  m.devices[0].pollResult = DIERR_INPUTLOST;
  m.devices[0].acquireResult = DIERR_INPUTLOST;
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
  EXPECT_LE(JoystickCount(), 4);
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(reinterpret_cast<WindowHandle>(box.window));
  if (JoystickCount() == 0) {
    EXPECT_TRUE(box.Take().empty());
  }
  CloseJoysticks();
}

}  // namespace
