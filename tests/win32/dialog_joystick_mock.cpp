#define DIRECTINPUT_VERSION 0x0800
#include "win32/dialog_joystick_mock.h"

#include <dinput.h>

#include <cstring>

#include "input/joysticks.h"
#include "win32/joystick_devices.h"

namespace {

BYTE g_buttons[128];

#define SV_NOT_USED(...) STDMETHOD(__VA_ARGS__) override { return E_NOTIMPL; }

struct MockDevice : IDirectInputDevice8A {
  STDMETHOD_(HRESULT, QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 0; }
  STDMETHOD(GetCapabilities)(LPDIDEVCAPS caps) override {
    caps->dwButtons = 32;
    return DI_OK;
  }
  STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
  SV_NOT_USED(GetProperty(REFGUID, LPDIPROPHEADER))
  SV_NOT_USED(SetProperty(REFGUID, LPCDIPROPHEADER))
  STDMETHOD(Acquire)() override { return DI_OK; }
  STDMETHOD(Unacquire)() override { return DI_OK; }
  STDMETHOD(GetDeviceState)(DWORD size, LPVOID data) override {
    if (size != sizeof(DIJOYSTATE2)) return E_INVALIDARG;
    DIJOYSTATE2* state = static_cast<DIJOYSTATE2*>(data);
    std::memset(state, 0, sizeof *state);
    std::memcpy(state->rgbButtons, g_buttons, sizeof g_buttons);
    return DI_OK;
  }
  SV_NOT_USED(GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD))
  STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT) override { return DI_OK; }
  SV_NOT_USED(SetEventNotification(HANDLE))
  STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return DI_OK; }
  SV_NOT_USED(GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD))
  STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA info) override {
    std::strcpy(info->tszProductName, "Mock controller");
    return DI_OK;
  }
  SV_NOT_USED(RunControlPanel(HWND, DWORD))
  SV_NOT_USED(Initialize(HINSTANCE, DWORD, REFGUID))
  SV_NOT_USED(CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN))
  SV_NOT_USED(EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD))
  SV_NOT_USED(GetEffectInfo(LPDIEFFECTINFOA, REFGUID))
  SV_NOT_USED(GetForceFeedbackState(LPDWORD))
  SV_NOT_USED(SendForceFeedbackCommand(DWORD))
  SV_NOT_USED(EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD))
  SV_NOT_USED(Escape(LPDIEFFESCAPE))
  STDMETHOD(Poll)() override { return DI_NOEFFECT; }
  SV_NOT_USED(SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD))
  SV_NOT_USED(EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD))
  SV_NOT_USED(WriteEffectToFile(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD))
  SV_NOT_USED(BuildActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD))
  SV_NOT_USED(SetActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD))
  SV_NOT_USED(GetImageInfo(LPDIDEVICEIMAGEINFOHEADERA))
};

MockDevice g_device;

struct MockDirectInput : IDirectInput8A {
  STDMETHOD_(HRESULT, QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 0; }
  STDMETHOD(CreateDevice)(REFGUID, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN) override {
    *device = &g_device;
    return DI_OK;
  }
  STDMETHOD(EnumDevices)(DWORD, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD) override {
    DIDEVICEINSTANCEA instance;
    std::memset(&instance, 0, sizeof instance);
    instance.dwSize = sizeof instance;
    callback(&instance, context);
    return DI_OK;
  }
  SV_NOT_USED(GetDeviceStatus(REFGUID))
  SV_NOT_USED(RunControlPanel(HWND, DWORD))
  SV_NOT_USED(Initialize(HINSTANCE, DWORD))
  SV_NOT_USED(FindDevice(REFGUID, LPCSTR, LPGUID))
  SV_NOT_USED(EnumDevicesBySemantics(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID, DWORD))
  SV_NOT_USED(ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID))
};

#undef SV_NOT_USED

MockDirectInput g_directInput;

HRESULT WINAPI MockFactory(HINSTANCE, DWORD, REFIID, LPVOID* out, LPUNKNOWN) {
  *out = &g_directInput;
  return DI_OK;
}

}  // namespace

void UseMockJoystick() {
  std::memset(g_buttons, 0, sizeof g_buttons);
  SetDirectInputFactory(MockFactory);
  OpenJoysticks();
}

void StopMockJoystick() {
  CloseJoysticks();
  SetDirectInputFactory(nullptr);
}

void SetMockJoystickButton(int button, int down) {
  if (button >= 0 && button < 128) g_buttons[button] = down ? 0x80 : 0;
}
