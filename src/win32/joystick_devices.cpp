// Game controllers through DirectInput 8: the devices behind the joystick seam.
#define DIRECTINPUT_VERSION 0x0800
#include "win32/joystick_devices.h"

#include <dinput.h>

#include <cstring>

#include "host/platform_joysticks.h"

// DirectInput is told these sizes at run time, in dwSize and in GetDeviceState, and refuses a size
// it does not know, so a change of packing stops the build here instead.
static_assert(sizeof(DIDEVICEINSTANCEA) == 580, "DIDEVICEINSTANCEA");
static_assert(sizeof(DIDEVCAPS) == 44, "DIDEVCAPS");
static_assert(sizeof(DIJOYSTATE2) == 272, "DIJOYSTATE2");

namespace {

const int kSlots = 4;

DirectInputFactory g_factory = DirectInput8Create;
IDirectInput8A* g_directInput;
// Slots 0 to g_deviceCount - 1 each own one reference to a device that passed the checks in
// OfferDevice.
IDirectInputDevice8A* g_devices[kSlots];
int g_deviceCount;

BOOL CALLBACK IgnoreButtonObject(LPCDIDEVICEOBJECTINSTANCEA, LPVOID) { return DIENUM_CONTINUE; }

// Each attached controller in turn; the enumeration is never stopped early.
BOOL CALLBACK OfferDevice(LPCDIDEVICEINSTANCEA instance, LPVOID) {
  // With all four slots taken, further controllers are passed over.
  if (g_deviceCount >= kSlots || !instance) return DIENUM_CONTINUE;
  IDirectInputDevice8A* device = nullptr;
  if (FAILED(g_directInput->CreateDevice(instance->guidInstance, &device, nullptr)) || !device)
    return DIENUM_CONTINUE;
  DIDEVICEINSTANCEA info;
  std::memset(&info, 0, sizeof info);
  info.dwSize = sizeof info;
  DIDEVCAPS caps;
  std::memset(&caps, 0, sizeof caps);
  caps.dwSize = sizeof caps;
  // The data format has to be set before Acquire, and c_dfDIJoystick2 is the one that fills the
  // DIJOYSTATE2 read in PlatformJoystickButtons.
  int usable = SUCCEEDED(device->GetDeviceInfo(&info)) && SUCCEEDED(device->SetDataFormat(&c_dfDIJoystick2)) &&
               SUCCEEDED(device->GetCapabilities(&caps)) &&
               SUCCEEDED(device->EnumObjects(IgnoreButtonObject, nullptr, DIDFT_BUTTON));
  if (!usable) {
    // The reference from CreateDevice gets no slot to own it, so it is given back here.
    device->Release();
    return DIENUM_CONTINUE;
  }
  g_devices[g_deviceCount++] = device;
  return DIENUM_CONTINUE;
}

IDirectInputDevice8A* Device(int slot) { return slot >= 0 && slot < g_deviceCount ? g_devices[slot] : nullptr; }

}  // namespace

void SetDirectInputFactory(DirectInputFactory factory) { g_factory = factory ? factory : DirectInput8Create; }

// Returns 0 or a failing HRESULT. If the listing itself fails, devices accepted before that stay
// open and are counted in *opened.
int32_t PlatformOpenJoysticks(int* opened) {
  *opened = 0;
  PlatformCloseJoysticks();
  void* object = nullptr;
  // The instance of the host's executable, not the module's own.
  HRESULT created = g_factory(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr);
  if (FAILED(created)) return created;
  if (!object) return E_POINTER;
  // Set before EnumDevices, because OfferDevice runs inside that call and creates its devices
  // through this pointer.
  g_directInput = static_cast<IDirectInput8A*>(object);
  HRESULT listed = g_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, OfferDevice, nullptr, DIEDFL_ATTACHEDONLY);
  *opened = g_deviceCount;
  return FAILED(listed) ? listed : 0;
}

int32_t PlatformJoystickPoll(int slot) {
  IDirectInputDevice8A* device = Device(slot);
  return device ? device->Poll() : E_HANDLE;
}

int32_t PlatformJoystickAcquire(int slot) {
  IDirectInputDevice8A* device = Device(slot);
  return device ? device->Acquire() : E_HANDLE;
}

// The array is written only on success; after a failure it keeps its old contents.
int32_t PlatformJoystickButtons(int slot, uint8_t buttons[128]) {
  IDirectInputDevice8A* device = Device(slot);
  if (!device) return E_HANDLE;
  DIJOYSTATE2 state;
  std::memset(&state, 0, sizeof state);
  HRESULT read = device->GetDeviceState(sizeof state, &state);
  if (FAILED(read)) return read;
  std::memcpy(buttons, state.rgbButtons, sizeof state.rgbButtons);
  return read;
}

// Devices are released before the object that made them. The count and pointers are cleared, so a
// second call does nothing.
void PlatformCloseJoysticks() {
  for (int s = 0; s < g_deviceCount; ++s) {
    if (!g_devices[s]) continue;
    g_devices[s]->Unacquire();
    g_devices[s]->Release();
    g_devices[s] = nullptr;
  }
  g_deviceCount = 0;
  if (g_directInput) g_directInput->Release();
  g_directInput = nullptr;
}
