// Joysticks behind a DirectInput 8 of the stand-in's own: the module's
// DirectInput8Create gets objects whose vtables are filled in here, which
// enumerate the scenario's joysticks, acquire them, lose them when they are
// unplugged and report their buttons when polled, as DirectInput does.
#define CINTERFACE
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inject.h"
#include "standin.h"

namespace {

const int kJoystickCapacity = 8;
const int kButtonCapacity = 128;

struct Joystick {
  char name[64];
  int buttons;
  int attached;
  BYTE down[kButtonCapacity];
};
Joystick g_joysticks[kJoystickCapacity];
int g_joystickCount = 0;

// A device object of one joystick.
struct Device {
  IDirectInputDevice8A iface;  // first: the interface pointer is the object
  LONG references;
  int joystick;
  DWORD dataSize;  // 0 until SetDataFormat
  int acquired;
  int lostPending;  // unplugged while acquired: the next read says so
  int everAcquired;
  int refusalRecorded;
  int replugged;  // plugged back since its last acquisition: the next one is recorded
};
const int kDeviceCapacity = 32;
Device g_devices[kDeviceCapacity];
int g_deviceCount = 0;

struct Input {
  IDirectInput8A iface;
  LONG references;
};
Input g_input;

typedef HRESULT(WINAPI* CreateFn)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);
void* g_realDirectInput8Create;

Device* DeviceOf(IDirectInputDevice8A* d) { return reinterpret_cast<Device*>(d); }

// Instance GUIDs name the joystick by its number.
GUID InstanceGuid(int joystick) {
  GUID g = {0x5EA00000u + static_cast<unsigned>(joystick), 0x2004, 0x11D8, {0x9A, 0x01, 0, 0, 0, 0, 0, 0}};
  return g;
}
const GUID kProductGuid = {0x5EAFFFFF, 0x2004, 0x11D8, {0x9A, 0x02, 0, 0, 0, 0, 0, 0}};
const DWORD kDevType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);

void FillInstance(int joystick, DIDEVICEINSTANCEA* out) {
  DWORD size = out->dwSize;
  std::memset(out, 0, size);
  out->dwSize = size;
  out->guidInstance = InstanceGuid(joystick);
  out->guidProduct = kProductGuid;
  out->dwDevType = kDevType;
  std::snprintf(out->tszInstanceName, sizeof out->tszInstanceName, "%s", g_joysticks[joystick].name);
  std::snprintf(out->tszProductName, sizeof out->tszProductName, "%s", g_joysticks[joystick].name);
}

// ---- IDirectInputDevice8A ----
HRESULT WINAPI DevQueryInterface(IDirectInputDevice8A* d, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectInputDevice8A)) {
    *out = d;
    ++DeviceOf(d)->references;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG WINAPI DevAddRef(IDirectInputDevice8A* d) { return static_cast<ULONG>(++DeviceOf(d)->references); }
ULONG WINAPI DevRelease(IDirectInputDevice8A* d) {
  Device* dev = DeviceOf(d);
  if (dev->references > 0) --dev->references;
  if (dev->references == 0) dev->acquired = 0;
  return static_cast<ULONG>(dev->references);
}
HRESULT WINAPI DevGetCapabilities(IDirectInputDevice8A* d, LPDIDEVCAPS caps) {
  if (!caps || (caps->dwSize != sizeof(DIDEVCAPS) && caps->dwSize != sizeof(DIDEVCAPS_DX3))) return DIERR_INVALIDPARAM;
  const Joystick& j = g_joysticks[DeviceOf(d)->joystick];
  DWORD size = caps->dwSize;
  std::memset(caps, 0, size);
  caps->dwSize = size;
  caps->dwFlags = (j.attached ? DIDC_ATTACHED : 0) | DIDC_POLLEDDEVICE;
  caps->dwDevType = kDevType;
  caps->dwAxes = 2;
  caps->dwButtons = static_cast<DWORD>(j.buttons);
  return DI_OK;
}
HRESULT WINAPI DevEnumObjects(IDirectInputDevice8A* d, LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref,
                              DWORD flags) {
  if (!callback) return DIERR_INVALIDPARAM;
  if (flags != DIDFT_ALL && !(flags & DIDFT_BUTTON)) return DI_OK;
  const Joystick& j = g_joysticks[DeviceOf(d)->joystick];
  for (int b = 0; b < j.buttons; ++b) {
    DIDEVICEOBJECTINSTANCEA o;
    std::memset(&o, 0, sizeof o);
    o.dwSize = sizeof o;
    o.guidType = GUID_Button;
    o.dwOfs = DIJOFS_BUTTON(b);
    o.dwType = DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(b);
    std::snprintf(o.tszName, sizeof o.tszName, "Button %d", b + 1);
    if (callback(&o, ref) == DIENUM_STOP) break;
  }
  return DI_OK;
}
HRESULT WINAPI DevGetProperty(IDirectInputDevice8A*, REFGUID, LPDIPROPHEADER) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevSetProperty(IDirectInputDevice8A*, REFGUID, LPCDIPROPHEADER) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevAcquire(IDirectInputDevice8A* d) {
  Device* dev = DeviceOf(d);
  if (!dev->dataSize) return DIERR_INVALIDPARAM;
  if (!g_joysticks[dev->joystick].attached) {
    if (!dev->refusalRecorded) Rec("joystick %d acquire refused unplugged", dev->joystick + 1);
    dev->refusalRecorded = 1;
    return DIERR_UNPLUGGED;
  }
  if (dev->acquired) return S_FALSE;
  dev->acquired = 1;
  dev->lostPending = 0;
  if (!dev->everAcquired) Rec("joystick %d acquired", dev->joystick + 1);
  if (dev->everAcquired && dev->replugged) Rec("joystick %d acquired again", dev->joystick + 1);
  dev->everAcquired = 1;
  dev->replugged = 0;
  return DI_OK;
}
HRESULT WINAPI DevUnacquire(IDirectInputDevice8A* d) {
  Device* dev = DeviceOf(d);
  if (!dev->acquired) return DI_NOEFFECT;
  dev->acquired = 0;
  return DI_OK;
}
// Not acquired: lost once after an unplugging, then not acquired.
HRESULT NotReadable(Device* dev) {
  if (dev->lostPending) {
    dev->lostPending = 0;
    return DIERR_INPUTLOST;
  }
  return DIERR_NOTACQUIRED;
}
HRESULT WINAPI DevGetDeviceState(IDirectInputDevice8A* d, DWORD size, LPVOID data) {
  Device* dev = DeviceOf(d);
  if (!dev->acquired) return NotReadable(dev);
  if (!data || size != dev->dataSize || size < sizeof(DIJOYSTATE)) return DIERR_INVALIDPARAM;
  std::memset(data, 0, size);
  DIJOYSTATE* state = static_cast<DIJOYSTATE*>(data);
  state->lX = state->lY = 32767;
  for (DWORD& pov : state->rgdwPOV) pov = 0xFFFFFFFFu;
  const Joystick& j = g_joysticks[dev->joystick];
  const int room = size >= sizeof(DIJOYSTATE2) ? 128 : 32;
  BYTE* buttons = static_cast<BYTE*>(data) + DIJOFS_BUTTON0;
  for (int b = 0; b < j.buttons && b < room; ++b) buttons[b] = j.down[b] ? 0x80 : 0;
  return DI_OK;
}
HRESULT WINAPI DevGetDeviceData(IDirectInputDevice8A*, DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) {
  return DIERR_NOTBUFFERED;
}
HRESULT WINAPI DevSetDataFormat(IDirectInputDevice8A* d, LPCDIDATAFORMAT format) {
  Device* dev = DeviceOf(d);
  if (dev->acquired) return DIERR_ACQUIRED;
  if (!format || format->dwDataSize < sizeof(DIJOYSTATE)) return DIERR_INVALIDPARAM;
  dev->dataSize = format->dwDataSize;
  return DI_OK;
}
HRESULT WINAPI DevSetEventNotification(IDirectInputDevice8A*, HANDLE) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevSetCooperativeLevel(IDirectInputDevice8A*, HWND, DWORD) { return DI_OK; }
HRESULT WINAPI DevGetObjectInfo(IDirectInputDevice8A*, LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) {
  return DIERR_UNSUPPORTED;
}
HRESULT WINAPI DevGetDeviceInfo(IDirectInputDevice8A* d, LPDIDEVICEINSTANCEA info) {
  if (!info || info->dwSize != sizeof(DIDEVICEINSTANCEA)) return DIERR_INVALIDPARAM;
  FillInstance(DeviceOf(d)->joystick, info);
  return DI_OK;
}
HRESULT WINAPI DevRunControlPanel(IDirectInputDevice8A*, HWND, DWORD) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevInitialize(IDirectInputDevice8A*, HINSTANCE, DWORD, REFGUID) { return S_FALSE; }
HRESULT WINAPI DevCreateEffect(IDirectInputDevice8A*, REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT* out, LPUNKNOWN) {
  if (out) *out = nullptr;
  return DIERR_UNSUPPORTED;
}
HRESULT WINAPI DevEnumEffects(IDirectInputDevice8A*, LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) { return DI_OK; }
HRESULT WINAPI DevGetEffectInfo(IDirectInputDevice8A*, LPDIEFFECTINFOA, REFGUID) { return DIERR_DEVICENOTREG; }
HRESULT WINAPI DevGetForceFeedbackState(IDirectInputDevice8A*, LPDWORD) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevSendForceFeedbackCommand(IDirectInputDevice8A*, DWORD) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevEnumCreatedEffectObjects(IDirectInputDevice8A*, LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID,
                                           DWORD) {
  return DI_OK;
}
HRESULT WINAPI DevEscape(IDirectInputDevice8A*, LPDIEFFESCAPE) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevPoll(IDirectInputDevice8A* d) {
  Device* dev = DeviceOf(d);
  return dev->acquired ? DI_OK : NotReadable(dev);
}
HRESULT WINAPI DevSendDeviceData(IDirectInputDevice8A*, DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) {
  return DIERR_UNSUPPORTED;
}
HRESULT WINAPI DevEnumEffectsInFile(IDirectInputDevice8A*, LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) {
  return DIERR_UNSUPPORTED;
}
HRESULT WINAPI DevWriteEffectToFile(IDirectInputDevice8A*, LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) {
  return DIERR_UNSUPPORTED;
}
HRESULT WINAPI DevBuildActionMap(IDirectInputDevice8A*, LPDIACTIONFORMATA, LPCSTR, DWORD) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevSetActionMap(IDirectInputDevice8A*, LPDIACTIONFORMATA, LPCSTR, DWORD) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI DevGetImageInfo(IDirectInputDevice8A*, LPDIDEVICEIMAGEINFOHEADERA) { return DIERR_UNSUPPORTED; }

IDirectInputDevice8AVtbl MakeDeviceVtbl() {
  IDirectInputDevice8AVtbl v;
  v.QueryInterface = DevQueryInterface;
  v.AddRef = DevAddRef;
  v.Release = DevRelease;
  v.GetCapabilities = DevGetCapabilities;
  v.EnumObjects = DevEnumObjects;
  v.GetProperty = DevGetProperty;
  v.SetProperty = DevSetProperty;
  v.Acquire = DevAcquire;
  v.Unacquire = DevUnacquire;
  v.GetDeviceState = DevGetDeviceState;
  v.GetDeviceData = DevGetDeviceData;
  v.SetDataFormat = DevSetDataFormat;
  v.SetEventNotification = DevSetEventNotification;
  v.SetCooperativeLevel = DevSetCooperativeLevel;
  v.GetObjectInfo = DevGetObjectInfo;
  v.GetDeviceInfo = DevGetDeviceInfo;
  v.RunControlPanel = DevRunControlPanel;
  v.Initialize = DevInitialize;
  v.CreateEffect = DevCreateEffect;
  v.EnumEffects = DevEnumEffects;
  v.GetEffectInfo = DevGetEffectInfo;
  v.GetForceFeedbackState = DevGetForceFeedbackState;
  v.SendForceFeedbackCommand = DevSendForceFeedbackCommand;
  v.EnumCreatedEffectObjects = DevEnumCreatedEffectObjects;
  v.Escape = DevEscape;
  v.Poll = DevPoll;
  v.SendDeviceData = DevSendDeviceData;
  v.EnumEffectsInFile = DevEnumEffectsInFile;
  v.WriteEffectToFile = DevWriteEffectToFile;
  v.BuildActionMap = DevBuildActionMap;
  v.SetActionMap = DevSetActionMap;
  v.GetImageInfo = DevGetImageInfo;
  return v;
}
const IDirectInputDevice8AVtbl g_deviceVtbl = MakeDeviceVtbl();

// ---- IDirectInput8A ----
HRESULT WINAPI InQueryInterface(IDirectInput8A* d, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectInput8A)) {
    *out = d;
    ++g_input.references;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG WINAPI InAddRef(IDirectInput8A*) { return static_cast<ULONG>(++g_input.references); }
ULONG WINAPI InRelease(IDirectInput8A*) {
  if (g_input.references > 0) --g_input.references;
  return static_cast<ULONG>(g_input.references);
}
HRESULT WINAPI InCreateDevice(IDirectInput8A*, REFGUID guid, LPDIRECTINPUTDEVICE8A* out, LPUNKNOWN outer) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return DIERR_NOAGGREGATION;
  for (int j = 0; j < g_joystickCount; ++j) {
    GUID instance = InstanceGuid(j);
    if (!IsEqualGUID(guid, instance) && !IsEqualGUID(guid, kProductGuid)) continue;
    if (!g_joysticks[j].attached) return DIERR_DEVICENOTREG;
    // A released device's slot is taken again: a module loaded many times
    // opens its joysticks each time.
    Device* dev = nullptr;
    for (int i = 0; i < g_deviceCount && !dev; ++i)
      if (g_devices[i].references == 0) dev = &g_devices[i];
    if (!dev && g_deviceCount < kDeviceCapacity) dev = &g_devices[g_deviceCount++];
    if (!dev) return E_OUTOFMEMORY;
    std::memset(dev, 0, sizeof *dev);
    dev->iface.lpVtbl = const_cast<IDirectInputDevice8AVtbl*>(&g_deviceVtbl);
    dev->references = 1;
    dev->joystick = j;
    *out = &dev->iface;
    return DI_OK;
  }
  return DIERR_DEVICENOTREG;
}
HRESULT WINAPI InEnumDevices(IDirectInput8A*, DWORD devType, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref,
                             DWORD flags) {
  if (!callback) return DIERR_INVALIDPARAM;
  if (devType != DI8DEVCLASS_ALL && devType != DI8DEVCLASS_GAMECTRL && devType != DI8DEVTYPE_JOYSTICK) return DI_OK;
  int offered = 0;
  for (int j = 0; j < g_joystickCount; ++j) {
    if ((flags & DIEDFL_ATTACHEDONLY) && !g_joysticks[j].attached) continue;
    DIDEVICEINSTANCEA instance;
    instance.dwSize = sizeof instance;
    FillInstance(j, &instance);
    ++offered;
    if (callback(&instance, ref) == DIENUM_STOP) break;
  }
  Rec("dinput enum-devices offered=%d", offered);
  return DI_OK;
}
HRESULT WINAPI InGetDeviceStatus(IDirectInput8A*, REFGUID guid) {
  for (int j = 0; j < g_joystickCount; ++j) {
    GUID instance = InstanceGuid(j);
    if (IsEqualGUID(guid, instance)) return g_joysticks[j].attached ? DI_OK : DI_NOTATTACHED;
  }
  return DIERR_DEVICENOTREG;
}
HRESULT WINAPI InRunControlPanel(IDirectInput8A*, HWND, DWORD) { return DIERR_UNSUPPORTED; }
HRESULT WINAPI InInitialize(IDirectInput8A*, HINSTANCE, DWORD) { return S_FALSE; }
HRESULT WINAPI InFindDevice(IDirectInput8A*, REFGUID, LPCSTR, LPGUID) { return DIERR_DEVICENOTREG; }
HRESULT WINAPI InEnumDevicesBySemantics(IDirectInput8A*, LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA,
                                        LPVOID, DWORD) {
  return DIERR_UNSUPPORTED;
}
HRESULT WINAPI InConfigureDevices(IDirectInput8A*, LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD,
                                  LPVOID) {
  return DIERR_UNSUPPORTED;
}

IDirectInput8AVtbl MakeInputVtbl() {
  IDirectInput8AVtbl v;
  v.QueryInterface = InQueryInterface;
  v.AddRef = InAddRef;
  v.Release = InRelease;
  v.CreateDevice = InCreateDevice;
  v.EnumDevices = InEnumDevices;
  v.GetDeviceStatus = InGetDeviceStatus;
  v.RunControlPanel = InRunControlPanel;
  v.Initialize = InInitialize;
  v.FindDevice = InFindDevice;
  v.EnumDevicesBySemantics = InEnumDevicesBySemantics;
  v.ConfigureDevices = InConfigureDevices;
  return v;
}
const IDirectInput8AVtbl g_inputVtbl = MakeInputVtbl();

HRESULT WINAPI StandinDirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                                         LPUNKNOWN outer) {
  if (!CalledFromModule(__builtin_return_address(0)) && g_realDirectInput8Create)
    return reinterpret_cast<CreateFn>(g_realDirectInput8Create)(instance, version, riid, out, outer);
  if (!out) return E_POINTER;
  *out = nullptr;
  if (version < 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > 0x0800) return DIERR_BETADIRECTINPUTVERSION;
  if (!IsEqualGUID(riid, IID_IDirectInput8A)) return E_NOINTERFACE;
  if (outer) return DIERR_NOAGGREGATION;
  g_input.iface.lpVtbl = const_cast<IDirectInput8AVtbl*>(&g_inputVtbl);
  ++g_input.references;
  *out = &g_input.iface;
  Rec("dinput created");
  return DI_OK;
}

bool Number(const char* text, long low, long high, long* out) {
  char* end;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

}  // namespace

int JoystickRedirects(RedirectEntry* out, int capacity) {
  if (!g_inject.usesJoysticks || capacity < 1) return 0;
  out[0] = {"dinput8.dll", "DirectInput8Create", reinterpret_cast<void*>(StandinDirectInput8Create),
            &g_realDirectInput8Create};
  return 1;
}

int CmdJoystickAdd(int argc, InjectTokens args) {
  long b;
  if (argc != 2 || !Number(args[1], 1, kButtonCapacity, &b) || g_joystickCount >= kJoystickCapacity) return 0;
  Joystick& j = g_joysticks[g_joystickCount++];
  std::memset(&j, 0, sizeof j);
  std::snprintf(j.name, sizeof j.name, "%s", args[0]);
  j.buttons = static_cast<int>(b);
  j.attached = 1;
  return 1;
}

namespace {

int SetButton(int argc, InjectTokens args, BYTE down) {
  long n, b;
  if (argc != 2 || !Number(args[0], 1, g_joystickCount, &n) || !Number(args[1], 1, g_joysticks[n - 1].buttons, &b))
    return 0;
  g_joysticks[n - 1].down[b - 1] = down;
  return 1;
}

}  // namespace

int CmdJoystickPress(int argc, InjectTokens args) { return SetButton(argc, args, 1); }
int CmdJoystickRelease(int argc, InjectTokens args) { return SetButton(argc, args, 0); }

int CmdJoystickRemove(int argc, InjectTokens args) {
  long n;
  if (argc != 1 || !Number(args[0], 1, g_joystickCount, &n)) return 0;
  g_joysticks[n - 1].attached = 0;
  for (int i = 0; i < g_deviceCount; ++i) {
    Device& dev = g_devices[i];
    if (dev.references == 0 || dev.joystick != n - 1 || !dev.acquired) continue;
    dev.acquired = 0;
    dev.lostPending = 1;
    Rec("joystick %ld lost", n);
  }
  return 1;
}

// The same joystick plugged back: its devices keep their instance, may be
// acquired again and then read as before.
int CmdJoystickReplug(int argc, InjectTokens args) {
  long n;
  if (argc != 1 || !Number(args[0], 1, g_joystickCount, &n) || g_joysticks[n - 1].attached) return 0;
  g_joysticks[n - 1].attached = 1;
  for (int i = 0; i < g_deviceCount; ++i) {
    Device& dev = g_devices[i];
    if (dev.references == 0 || dev.joystick != n - 1) continue;
    dev.refusalRecorded = 0;
    dev.replugged = 1;
  }
  Rec("joystick %ld replugged", n);
  return 1;
}
