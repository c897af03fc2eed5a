// Game controllers of the test's own behind the module's one place where the
// DirectInput object is made: mock IDirectInput8A and IDirectInputDevice8A
// objects whose calls follow a script and are counted.
#pragma once
// dinput.h chooses its interface version by this macro, so it has to come before that include.
#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>
#include <dinput.h>

#include <cstring>
#include <deque>
#include <vector>

#include "input/joysticks.h"
#include "win32/joystick_devices.h"
#include "win32/unexpected_call.h"

// In a namespace of their own: other tests have mocks of the same names.
namespace direct_input_mocks {

// Takes the next scripted result, or the standing one once the script is used up. With pollScript
// holding one DIERR_INPUTLOST and pollResult at DI_OK, the first Poll fails and the later ones
// succeed.
inline HRESULT Next(std::deque<HRESULT>& script, HRESULT otherwise) {
  if (script.empty()) return otherwise;
  HRESULT r = script.front();
  script.pop_front();
  return r;
}

// A device that answers from its fields and notes what it was asked. Tests set the results and
// scripts beforehand and read the counters and recorded arguments afterwards; methods without a
// scripted answer go to UnexpectedCall with their own name.
struct MockDevice : IDirectInputDevice8A {
  int index = 0;
  LONG refs = 1;
  HRESULT failInfo = DI_OK, failFormat = DI_OK, failCaps = DI_OK, failObjects = DI_OK;
  // Used up from the front, one entry a call; the results in the next line apply when these are
  // empty.
  std::deque<HRESULT> pollScript, acquireScript, stateScript;
  HRESULT pollResult = DI_OK, acquireResult = DI_OK, stateResult = DI_OK;
  // In the form DirectInput reports them: 0x80 for held, 0 for released.
  BYTE buttons[128] = {};
  int polls = 0, acquires = 0, unacquires = 0, states = 0;
  // Sizes and flags from the latest call of each kind, stored even when that call is set to fail.
  DWORD infoSize = 0, capsSize = 0, objectFlags = 0, stateSize = 0;
  LPCDIDATAFORMAT format = nullptr;

  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Only counts and never deletes, because the mock is a member of MockControllers. The count left
  // over shows whether references were given back.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetCapabilities)(LPDIDEVCAPS caps) override {
    // Only the size is read; the rest of the structure stays as the caller left it.
    capsSize = caps->dwSize;
    return failCaps;
  }
  STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD flags) override {
    // The callback is not called, so no object of the device is ever reported.
    objectFlags = flags;
    return failObjects;
  }
  STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetProperty)(REFGUID, LPCDIPROPHEADER) override { return UnexpectedCall(__func__); }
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
    // The data is written only on success and only for the size of DIJOYSTATE2. With another size
    // the buffer stays untouched although the scripted result is returned.
    if (SUCCEEDED(r) && size == sizeof(DIJOYSTATE2)) {
      DIJOYSTATE2* state = static_cast<DIJOYSTATE2*>(data);
      // Everything except the buttons, such as axes, reads as zero.
      std::memset(state, 0, sizeof *state);
      std::memcpy(state->rgbButtons, buttons, sizeof buttons);
    }
    return r;
  }
  STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT f) override {
    format = f;
    return failFormat;
  }
  STDMETHOD(SetEventNotification)(HANDLE) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA info) override {
    infoSize = info->dwSize;
    return failInfo;
  }
  STDMETHOD(RunControlPanel)(HWND, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return UnexpectedCall(__func__); }
  STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override { return UnexpectedCall(__func__); }
  STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetForceFeedbackState)(LPDWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(SendForceFeedbackCommand)(DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
    return UnexpectedCall(__func__);
  }
  STDMETHOD(Escape)(LPDIEFFESCAPE) override { return UnexpectedCall(__func__); }
  STDMETHOD(Poll)() override {
    ++polls;
    return Next(pollScript, pollResult);
  }
  STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(EnumEffectsInFile)(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(WriteEffectToFile)(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(BuildActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERA) override { return UnexpectedCall(__func__); }
};

// Stands in for the DirectInput object itself: EnumDevices offers the devices in the list and
// CreateDevice finds one again by the GUID that was offered. It does not own the devices it points
// to.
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
      // Data1 of the GUID carries the device's index; EnumDevices puts it there.
      if (static_cast<int>(guid.Data1) == d->index) {
        // Each creation starts again at one reference, as with a new COM object, so a device
        // opened a second time is counted afresh.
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
    // Class and flags are recorded but do not filter the devices.
    for (MockDevice* d : devices) {
      DIDEVICEINSTANCEA instance;
      std::memset(&instance, 0, sizeof instance);
      instance.dwSize = sizeof instance;
      instance.guidInstance.Data1 = static_cast<DWORD>(d->index);
      BOOL answer = callback(&instance, ref);
      // Stored before the check below, so the answer that stops the enumeration is in the list as
      // well.
      callbackAnswers.push_back(answer);
      if (answer == DIENUM_STOP) break;
    }
    // Returned after the callbacks, so a failing result still comes with devices offered.
    return enumResult;
  }
  STDMETHOD(GetDeviceStatus)(REFGUID) override { return UnexpectedCall(__func__); }
  STDMETHOD(RunControlPanel)(HWND, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(Initialize)(HINSTANCE, DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(FindDevice)(REFGUID, LPCSTR, LPGUID) override { return UnexpectedCall(__func__); }
  STDMETHOD(EnumDevicesBySemantics)(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID, DWORD) override {
    return UnexpectedCall(__func__);
  }
  STDMETHOD(ConfigureDevices)(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID) override {
    return UnexpectedCall(__func__);
  }
};

// What CreateMock hands out and what it was called with. The variables are inline, so all sources
// of a program that include this header share one set.
inline MockDirectInput* g_input;
inline HRESULT g_createResult = DI_OK;
inline HINSTANCE g_createInstance;
inline DWORD g_createVersion;
inline IID g_createIid;

// Has the form of DirectInput8Create, so it can take its place as the factory. It keeps the
// arguments for the test to compare, whether or not the creation is set to fail.
inline HRESULT WINAPI CreateMock(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, LPUNKNOWN) {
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

// Up to five controllers offered in order; the factory is the module's own
// again when it goes.
struct MockControllers {
  // The list in input points into this array, so a copy of the object would still refer to the
  // devices of the first one.
  MockDevice devices[5];
  MockDirectInput input;
  explicit MockControllers(int count) {
    for (int i = 0; i < count; ++i) {
      // A count of 3 gives the indices 100, 101 and 102; they serve as device GUIDs, while Press
      // counts from 0.
      devices[i].index = 100 + i;
      input.devices.push_back(&devices[i]);
    }
    g_input = &input;
    // Clears a failure left by an earlier test. A test that wants the creation to fail sets
    // g_createResult after constructing this object.
    g_createResult = DI_OK;
    SetDirectInputFactory(CreateMock);
  }
  ~MockControllers() {
    // The joysticks are closed first, while the mock devices still exist to take the calls that
    // closing makes.
    CloseJoysticks();
    SetDirectInputFactory(nullptr);
  }
  // Takes effect at the next successful GetDeviceState. The indices are not checked: device must
  // be 0 to 4 and button 0 to 127.
  void Press(int device, int button, int down) { devices[device].buttons[button] = down ? 0x80 : 0; }
};

}  // namespace direct_input_mocks
