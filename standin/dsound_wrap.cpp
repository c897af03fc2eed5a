// The module's DirectSound objects wrapped: the device, its buffers and
// their 3D interfaces pass every call on to the real ones, record the calls
// that change what is heard (sound-log), and play a sound device that is
// missing or goes away in the middle of a run (its buffers are then lost).
#define CINTERFACE
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdio>
#include <cstring>

#include "inject.h"
#include "standin.h"

namespace {

typedef HRESULT(WINAPI* CreateFn)(LPCGUID, LPDIRECTSOUND8*, LPUNKNOWN);
void* g_realDirectSoundCreate8;

int g_log = 0;
int g_deviceOff = 0;
int g_offAfterCreate = 0;  // armed: the next device made goes away at once
int g_bufferNumbers = 0;
// The wave file the module opened last: the one its next buffer is made from.
char g_lastWaveFile[MAX_PATH];
typedef HMMIO(WINAPI* MmioOpenFn)(LPSTR, LPMMIOINFO, DWORD);
void* g_realMmioOpenA;

HMMIO WINAPI StandinMmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags) {
  if (name != nullptr) {
    const char* base = name;
    for (const char* c = name; *c; ++c)
      if (*c == '\\' || *c == '/') base = c + 1;
    std::snprintf(g_lastWaveFile, sizeof g_lastWaveFile, "%s", base);
  }
  return reinterpret_cast<MmioOpenFn>(g_realMmioOpenA)(name, info, flags);
}

struct WrapBuffer {
  IDirectSoundBuffer iface;  // first: the interface pointer is the object
  IDirectSoundBuffer* real;
  LONG references;
  int number;
  int lost;
  int refusalRecorded;
  LONG volume;
  int volumeKnown;
  WrapBuffer* nextLive;
};
WrapBuffer* g_liveBuffers = nullptr;

struct Wrap3D {
  IDirectSound3DBuffer iface;
  IDirectSound3DBuffer* real;
  LONG references;
  int number;
  D3DVECTOR position;
  int positionKnown;
};

struct WrapDevice {
  IDirectSound8 iface;
  IDirectSound8* real;
  LONG references;
};

WrapBuffer* BufferOf(IDirectSoundBuffer* b) { return reinterpret_cast<WrapBuffer*>(b); }
Wrap3D* ThreeDOf(IDirectSound3DBuffer* b) { return reinterpret_cast<Wrap3D*>(b); }
WrapDevice* DeviceOf(IDirectSound8* d) { return reinterpret_cast<WrapDevice*>(d); }

// Plays and stops carry the simulated time and the real time since the run
// started: what was mixed into the sound device runs on real time.
LARGE_INTEGER StartCounter() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c;
}
const LARGE_INTEGER g_runStart = StartCounter();

void AppendTimes(char* line, int size) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  char t[32];
  FormatNumber((g_clockMs - g_options.clockStartMs) / 1000.0, 3, t, sizeof t);
  size_t used = std::strlen(line);
  std::snprintf(line + used, static_cast<size_t>(size) - used, " t=%s real=%.3f", t,
                static_cast<double>(now.QuadPart - g_runStart.QuadPart) / static_cast<double>(frequency.QuadPart));
}

void LogResult(const char* line, HRESULT hr) {
  if (SUCCEEDED(hr))
    Rec("%s", line);
  else
    Rec("%s result=%08lX", line, static_cast<unsigned long>(hr));
}

IDirectSoundBuffer* WrapNewBuffer(IDirectSoundBuffer* real);

// ---- IDirectSound3DBuffer ----
HRESULT WINAPI T3QueryInterface(IDirectSound3DBuffer* b, REFIID riid, void** out) {
  return ThreeDOf(b)->real->lpVtbl->QueryInterface(ThreeDOf(b)->real, riid, out);
}
ULONG WINAPI T3AddRef(IDirectSound3DBuffer* b) { return static_cast<ULONG>(++ThreeDOf(b)->references); }
ULONG WINAPI T3Release(IDirectSound3DBuffer* b) {
  Wrap3D* w = ThreeDOf(b);
  LONG left = --w->references;
  if (left <= 0) {
    w->real->lpVtbl->Release(w->real);
    delete w;
    return 0;
  }
  return static_cast<ULONG>(left);
}
#define REAL3D(b) ThreeDOf(b)->real->lpVtbl
HRESULT WINAPI T3GetAllParameters(IDirectSound3DBuffer* b, LPDS3DBUFFER p) {
  return REAL3D(b)->GetAllParameters(ThreeDOf(b)->real, p);
}
HRESULT WINAPI T3GetConeAngles(IDirectSound3DBuffer* b, LPDWORD i, LPDWORD o) {
  return REAL3D(b)->GetConeAngles(ThreeDOf(b)->real, i, o);
}
HRESULT WINAPI T3GetConeOrientation(IDirectSound3DBuffer* b, LPD3DVECTOR v) {
  return REAL3D(b)->GetConeOrientation(ThreeDOf(b)->real, v);
}
HRESULT WINAPI T3GetConeOutsideVolume(IDirectSound3DBuffer* b, LPLONG v) {
  return REAL3D(b)->GetConeOutsideVolume(ThreeDOf(b)->real, v);
}
HRESULT WINAPI T3GetMaxDistance(IDirectSound3DBuffer* b, LPD3DVALUE v) {
  return REAL3D(b)->GetMaxDistance(ThreeDOf(b)->real, v);
}
HRESULT WINAPI T3GetMinDistance(IDirectSound3DBuffer* b, LPD3DVALUE v) {
  return REAL3D(b)->GetMinDistance(ThreeDOf(b)->real, v);
}
HRESULT WINAPI T3GetMode(IDirectSound3DBuffer* b, LPDWORD v) { return REAL3D(b)->GetMode(ThreeDOf(b)->real, v); }
HRESULT WINAPI T3GetPosition(IDirectSound3DBuffer* b, LPD3DVECTOR v) {
  return REAL3D(b)->GetPosition(ThreeDOf(b)->real, v);
}
HRESULT WINAPI T3GetVelocity(IDirectSound3DBuffer* b, LPD3DVECTOR v) {
  return REAL3D(b)->GetVelocity(ThreeDOf(b)->real, v);
}
void LogPosition(Wrap3D* w, const D3DVECTOR& p, HRESULT hr) {
  if (!g_log || FAILED(hr)) return;
  if (w->positionKnown && w->position.x == p.x && w->position.y == p.y && w->position.z == p.z) return;
  w->position = p;
  w->positionKnown = 1;
  Rec("sound position buffer=%d x=%.2f y=%.2f z=%.2f", w->number, p.x, p.y, p.z);
}
HRESULT WINAPI T3SetAllParameters(IDirectSound3DBuffer* b, LPCDS3DBUFFER p, DWORD apply) {
  HRESULT hr = REAL3D(b)->SetAllParameters(ThreeDOf(b)->real, p, apply);
  if (p) LogPosition(ThreeDOf(b), p->vPosition, hr);
  return hr;
}
HRESULT WINAPI T3SetConeAngles(IDirectSound3DBuffer* b, DWORD i, DWORD o, DWORD apply) {
  return REAL3D(b)->SetConeAngles(ThreeDOf(b)->real, i, o, apply);
}
HRESULT WINAPI T3SetConeOrientation(IDirectSound3DBuffer* b, D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  return REAL3D(b)->SetConeOrientation(ThreeDOf(b)->real, x, y, z, apply);
}
HRESULT WINAPI T3SetConeOutsideVolume(IDirectSound3DBuffer* b, LONG v, DWORD apply) {
  return REAL3D(b)->SetConeOutsideVolume(ThreeDOf(b)->real, v, apply);
}
HRESULT WINAPI T3SetMaxDistance(IDirectSound3DBuffer* b, D3DVALUE v, DWORD apply) {
  return REAL3D(b)->SetMaxDistance(ThreeDOf(b)->real, v, apply);
}
HRESULT WINAPI T3SetMinDistance(IDirectSound3DBuffer* b, D3DVALUE v, DWORD apply) {
  return REAL3D(b)->SetMinDistance(ThreeDOf(b)->real, v, apply);
}
HRESULT WINAPI T3SetMode(IDirectSound3DBuffer* b, DWORD v, DWORD apply) {
  return REAL3D(b)->SetMode(ThreeDOf(b)->real, v, apply);
}
HRESULT WINAPI T3SetPosition(IDirectSound3DBuffer* b, D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  HRESULT hr = REAL3D(b)->SetPosition(ThreeDOf(b)->real, x, y, z, apply);
  D3DVECTOR p = {{x}, {y}, {z}};
  LogPosition(ThreeDOf(b), p, hr);
  return hr;
}
HRESULT WINAPI T3SetVelocity(IDirectSound3DBuffer* b, D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
  return REAL3D(b)->SetVelocity(ThreeDOf(b)->real, x, y, z, apply);
}

IDirectSound3DBufferVtbl Make3DVtbl() {
  IDirectSound3DBufferVtbl v;
  v.QueryInterface = T3QueryInterface;
  v.AddRef = T3AddRef;
  v.Release = T3Release;
  v.GetAllParameters = T3GetAllParameters;
  v.GetConeAngles = T3GetConeAngles;
  v.GetConeOrientation = T3GetConeOrientation;
  v.GetConeOutsideVolume = T3GetConeOutsideVolume;
  v.GetMaxDistance = T3GetMaxDistance;
  v.GetMinDistance = T3GetMinDistance;
  v.GetMode = T3GetMode;
  v.GetPosition = T3GetPosition;
  v.GetVelocity = T3GetVelocity;
  v.SetAllParameters = T3SetAllParameters;
  v.SetConeAngles = T3SetConeAngles;
  v.SetConeOrientation = T3SetConeOrientation;
  v.SetConeOutsideVolume = T3SetConeOutsideVolume;
  v.SetMaxDistance = T3SetMaxDistance;
  v.SetMinDistance = T3SetMinDistance;
  v.SetMode = T3SetMode;
  v.SetPosition = T3SetPosition;
  v.SetVelocity = T3SetVelocity;
  return v;
}
const IDirectSound3DBufferVtbl g_3dVtbl = Make3DVtbl();

// ---- IDirectSoundBuffer ----
#define REALB(b) BufferOf(b)->real->lpVtbl
#define RB(b) BufferOf(b)->real

HRESULT WINAPI BQueryInterface(IDirectSoundBuffer* b, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectSoundBuffer)) {
    *out = b;
    ++BufferOf(b)->references;
    return S_OK;
  }
  HRESULT hr = REALB(b)->QueryInterface(RB(b), riid, out);
  if (SUCCEEDED(hr) && *out && IsEqualGUID(riid, IID_IDirectSound3DBuffer)) {
    Wrap3D* w = new Wrap3D();
    w->iface.lpVtbl = const_cast<IDirectSound3DBufferVtbl*>(&g_3dVtbl);
    w->real = static_cast<IDirectSound3DBuffer*>(*out);
    w->references = 1;
    w->number = BufferOf(b)->number;
    *out = &w->iface;
  }
  return hr;
}
ULONG WINAPI BAddRef(IDirectSoundBuffer* b) { return static_cast<ULONG>(++BufferOf(b)->references); }
ULONG WINAPI BRelease(IDirectSoundBuffer* b) {
  WrapBuffer* w = BufferOf(b);
  LONG left = --w->references;
  if (left > 0) return static_cast<ULONG>(left);
  w->real->lpVtbl->Release(w->real);
  for (WrapBuffer** p = &g_liveBuffers; *p; p = &(*p)->nextLive)
    if (*p == w) {
      *p = w->nextLive;
      break;
    }
  delete w;
  return 0;
}
HRESULT WINAPI BGetCaps(IDirectSoundBuffer* b, LPDSBCAPS c) { return REALB(b)->GetCaps(RB(b), c); }
HRESULT WINAPI BGetCurrentPosition(IDirectSoundBuffer* b, LPDWORD p, LPDWORD w) {
  return REALB(b)->GetCurrentPosition(RB(b), p, w);
}
HRESULT WINAPI BGetFormat(IDirectSoundBuffer* b, LPWAVEFORMATEX f, DWORD size, LPDWORD written) {
  return REALB(b)->GetFormat(RB(b), f, size, written);
}
HRESULT WINAPI BGetVolume(IDirectSoundBuffer* b, LPLONG v) { return REALB(b)->GetVolume(RB(b), v); }
HRESULT WINAPI BGetPan(IDirectSoundBuffer* b, LPLONG v) { return REALB(b)->GetPan(RB(b), v); }
HRESULT WINAPI BGetFrequency(IDirectSoundBuffer* b, LPDWORD v) { return REALB(b)->GetFrequency(RB(b), v); }
HRESULT WINAPI BGetStatus(IDirectSoundBuffer* b, LPDWORD status) {
  HRESULT hr = REALB(b)->GetStatus(RB(b), status);
  if (SUCCEEDED(hr) && status && BufferOf(b)->lost)
    *status = (*status & ~static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) | DSBSTATUS_BUFFERLOST;
  return hr;
}
HRESULT WINAPI BInitialize(IDirectSoundBuffer*, LPDIRECTSOUND, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }
HRESULT WINAPI BLock(IDirectSoundBuffer* b, DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2,
                     LPDWORD n2, DWORD flags) {
  if (BufferOf(b)->lost) return DSERR_BUFFERLOST;
  return REALB(b)->Lock(RB(b), offset, bytes, p1, n1, p2, n2, flags);
}
bool Playing(IDirectSoundBuffer* real, DWORD* status) {
  *status = 0;
  return SUCCEEDED(real->lpVtbl->GetStatus(real, status)) && (*status & DSBSTATUS_PLAYING);
}
HRESULT WINAPI BPlay(IDirectSoundBuffer* b, DWORD reserved, DWORD priority, DWORD flags) {
  WrapBuffer* w = BufferOf(b);
  DWORD status = 0;
  bool was = !w->lost && Playing(w->real, &status);
  bool wasLooping = (status & DSBSTATUS_LOOPING) != 0;
  HRESULT hr = w->lost ? DSERR_BUFFERLOST : w->real->lpVtbl->Play(w->real, reserved, priority, flags);
  bool looping = (flags & DSBPLAY_LOOPING) != 0;
  if (g_log && (!was || wasLooping != looping || FAILED(hr))) {
    char line[160];
    std::snprintf(line, sizeof line, "sound play buffer=%d looping=%d", w->number, looping ? 1 : 0);
    AppendTimes(line, sizeof line);
    LogResult(line, hr);
  }
  return hr;
}
HRESULT WINAPI BSetCurrentPosition(IDirectSoundBuffer* b, DWORD p) { return REALB(b)->SetCurrentPosition(RB(b), p); }
HRESULT WINAPI BSetFormat(IDirectSoundBuffer* b, LPCWAVEFORMATEX f) { return REALB(b)->SetFormat(RB(b), f); }
HRESULT WINAPI BSetVolume(IDirectSoundBuffer* b, LONG v) {
  WrapBuffer* w = BufferOf(b);
  HRESULT hr = w->real->lpVtbl->SetVolume(w->real, v);
  if (g_log && SUCCEEDED(hr) && (!w->volumeKnown || w->volume != v)) Rec("sound volume buffer=%d value=%ld", w->number, v);
  if (SUCCEEDED(hr)) {
    w->volume = v;
    w->volumeKnown = 1;
  }
  return hr;
}
HRESULT WINAPI BSetPan(IDirectSoundBuffer* b, LONG v) { return REALB(b)->SetPan(RB(b), v); }
HRESULT WINAPI BSetFrequency(IDirectSoundBuffer* b, DWORD v) { return REALB(b)->SetFrequency(RB(b), v); }
HRESULT WINAPI BStop(IDirectSoundBuffer* b) {
  WrapBuffer* w = BufferOf(b);
  DWORD status;
  bool was = Playing(w->real, &status) && !w->lost;
  HRESULT hr = w->real->lpVtbl->Stop(w->real);
  if (g_log && was) {
    char line[128];
    std::snprintf(line, sizeof line, "sound stop buffer=%d", w->number);
    AppendTimes(line, sizeof line);
    LogResult(line, hr);
  }
  return hr;
}
HRESULT WINAPI BUnlock(IDirectSoundBuffer* b, LPVOID p1, DWORD n1, LPVOID p2, DWORD n2) {
  return REALB(b)->Unlock(RB(b), p1, n1, p2, n2);
}
// Every try is recorded: what a lost device costs the module is counted
// in tries, not in time.
HRESULT WINAPI BRestore(IDirectSoundBuffer* b) {
  WrapBuffer* w = BufferOf(b);
  if (!w->lost) {
    Rec("sound restore-try buffer=%d not-lost", w->number);
    return w->real->lpVtbl->Restore(w->real);
  }
  if (g_deviceOff) {
    Rec("sound restore-try buffer=%d refused", w->number);
    if (!w->refusalRecorded) Rec("sound restore buffer=%d refused", w->number);
    w->refusalRecorded = 1;
    return DSERR_BUFFERLOST;
  }
  Rec("sound restore-try buffer=%d ok", w->number);
  w->lost = 0;
  w->refusalRecorded = 0;
  Rec("sound restore buffer=%d ok", w->number);
  return DS_OK;
}

IDirectSoundBufferVtbl MakeBufferVtbl() {
  IDirectSoundBufferVtbl v;
  v.QueryInterface = BQueryInterface;
  v.AddRef = BAddRef;
  v.Release = BRelease;
  v.GetCaps = BGetCaps;
  v.GetCurrentPosition = BGetCurrentPosition;
  v.GetFormat = BGetFormat;
  v.GetVolume = BGetVolume;
  v.GetPan = BGetPan;
  v.GetFrequency = BGetFrequency;
  v.GetStatus = BGetStatus;
  v.Initialize = BInitialize;
  v.Lock = BLock;
  v.Play = BPlay;
  v.SetCurrentPosition = BSetCurrentPosition;
  v.SetFormat = BSetFormat;
  v.SetVolume = BSetVolume;
  v.SetPan = BSetPan;
  v.SetFrequency = BSetFrequency;
  v.Stop = BStop;
  v.Unlock = BUnlock;
  v.Restore = BRestore;
  return v;
}
const IDirectSoundBufferVtbl g_bufferVtbl = MakeBufferVtbl();

IDirectSoundBuffer* WrapNewBuffer(IDirectSoundBuffer* real) {
  WrapBuffer* w = new WrapBuffer();
  w->iface.lpVtbl = const_cast<IDirectSoundBufferVtbl*>(&g_bufferVtbl);
  w->real = real;
  w->references = 1;
  w->number = ++g_bufferNumbers;
  w->nextLive = g_liveBuffers;
  g_liveBuffers = w;
  return &w->iface;
}

// ---- IDirectSound8 ----
#define REALD(d) DeviceOf(d)->real->lpVtbl
#define RD(d) DeviceOf(d)->real

HRESULT WINAPI DQueryInterface(IDirectSound8* d, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectSound) ||
      IsEqualGUID(riid, IID_IDirectSound8)) {
    *out = d;
    ++DeviceOf(d)->references;
    return S_OK;
  }
  return REALD(d)->QueryInterface(RD(d), riid, out);
}
ULONG WINAPI DAddRef(IDirectSound8* d) { return static_cast<ULONG>(++DeviceOf(d)->references); }
ULONG WINAPI DRelease(IDirectSound8* d) {
  WrapDevice* w = DeviceOf(d);
  LONG left = --w->references;
  if (left > 0) return static_cast<ULONG>(left);
  w->real->lpVtbl->Release(w->real);
  delete w;
  return 0;
}
HRESULT WINAPI DCreateSoundBuffer(IDirectSound8* d, LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out,
                                  IUnknown* outer) {
  if (g_deviceOff) return DSERR_NODRIVER;
  HRESULT hr = REALD(d)->CreateSoundBuffer(RD(d), desc, out, outer);
  if (FAILED(hr) || !out || !*out) {
    if (g_log) LogResult("sound create failed", hr);
    return hr;
  }
  *out = WrapNewBuffer(*out);
  if (g_log && desc) {
    int number = BufferOf(*out)->number;
    const WAVEFORMATEX* f = desc->lpwfxFormat;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER)
      Rec("sound create buffer=%d primary flags=0x%lX", number, static_cast<unsigned long>(desc->dwFlags));
    else if (f)
      Rec("sound create buffer=%d bytes=%lu flags=0x%lX format=%u,%uch,%luHz,%ubit", number,
          static_cast<unsigned long>(desc->dwBufferBytes), static_cast<unsigned long>(desc->dwFlags), f->wFormatTag,
          f->nChannels, static_cast<unsigned long>(f->nSamplesPerSec), f->wBitsPerSample);
    else
      Rec("sound create buffer=%d bytes=%lu flags=0x%lX", number, static_cast<unsigned long>(desc->dwBufferBytes),
          static_cast<unsigned long>(desc->dwFlags));
    if (g_options.recordSoundFiles && !(desc->dwFlags & DSBCAPS_PRIMARYBUFFER))
      Rec("sound file buffer=%d file=\"%s\"", number, g_lastWaveFile);
  }
  return hr;
}
HRESULT WINAPI DGetCaps(IDirectSound8* d, LPDSCAPS c) { return REALD(d)->GetCaps(RD(d), c); }
HRESULT WINAPI DDuplicateSoundBuffer(IDirectSound8* d, LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER out) {
  if (g_deviceOff) return DSERR_NODRIVER;
  if (!original || !out) return DSERR_INVALIDPARAM;
  HRESULT hr = REALD(d)->DuplicateSoundBuffer(RD(d), BufferOf(original)->real, out);
  if (FAILED(hr) || !*out) return hr;
  *out = WrapNewBuffer(*out);
  if (g_log) Rec("sound duplicate buffer=%d of=%d", BufferOf(*out)->number, BufferOf(original)->number);
  return hr;
}
HRESULT WINAPI DSetCooperativeLevel(IDirectSound8* d, HWND w, DWORD level) {
  return REALD(d)->SetCooperativeLevel(RD(d), w, level);
}
HRESULT WINAPI DCompact(IDirectSound8* d) { return REALD(d)->Compact(RD(d)); }
HRESULT WINAPI DGetSpeakerConfig(IDirectSound8* d, LPDWORD v) { return REALD(d)->GetSpeakerConfig(RD(d), v); }
HRESULT WINAPI DSetSpeakerConfig(IDirectSound8* d, DWORD v) { return REALD(d)->SetSpeakerConfig(RD(d), v); }
HRESULT WINAPI DInitialize(IDirectSound8* d, LPCGUID g) { return REALD(d)->Initialize(RD(d), g); }
HRESULT WINAPI DVerifyCertification(IDirectSound8* d, LPDWORD v) { return REALD(d)->VerifyCertification(RD(d), v); }

IDirectSound8Vtbl MakeDeviceVtbl() {
  IDirectSound8Vtbl v;
  v.QueryInterface = DQueryInterface;
  v.AddRef = DAddRef;
  v.Release = DRelease;
  v.CreateSoundBuffer = DCreateSoundBuffer;
  v.GetCaps = DGetCaps;
  v.DuplicateSoundBuffer = DDuplicateSoundBuffer;
  v.SetCooperativeLevel = DSetCooperativeLevel;
  v.Compact = DCompact;
  v.GetSpeakerConfig = DGetSpeakerConfig;
  v.SetSpeakerConfig = DSetSpeakerConfig;
  v.Initialize = DInitialize;
  v.VerifyCertification = DVerifyCertification;
  return v;
}
const IDirectSound8Vtbl g_deviceVtbl = MakeDeviceVtbl();

HRESULT WINAPI StandinDirectSoundCreate8(LPCGUID guid, LPDIRECTSOUND8* out, LPUNKNOWN outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (g_deviceOff || !g_realDirectSoundCreate8) {
    Rec("sound device refused");
    return DSERR_NODRIVER;
  }
  IDirectSound8* real = nullptr;
  HRESULT hr = reinterpret_cast<CreateFn>(g_realDirectSoundCreate8)(guid, &real, outer);
  if (FAILED(hr) || !real) {
    Rec("sound device failed result=%08lX", static_cast<unsigned long>(hr));
    return hr;
  }
  WrapDevice* w = new WrapDevice();
  w->iface.lpVtbl = const_cast<IDirectSound8Vtbl*>(&g_deviceVtbl);
  w->real = real;
  w->references = 1;
  *out = &w->iface;
  Rec("sound device created");
  if (g_offAfterCreate) {
    // Lost between its creation and its buffers' creation.
    g_offAfterCreate = 0;
    g_deviceOff = 1;
    Rec("sound-device off after-create");
  }
  return hr;
}

typedef VOID(WINAPI* SleepFn)(DWORD);
void* g_realSleep;

// The module's waits while the device is off are its sound code's waits
// between restore tries: each one recorded, and still waited.
VOID WINAPI StandinSleep(DWORD ms) {
  if (g_deviceOff) Rec("sound sleep ms=%lu", static_cast<unsigned long>(ms));
  reinterpret_cast<SleepFn>(g_realSleep)(ms);
}

}  // namespace

int SoundRedirects(RedirectEntry* out, int capacity) {
  if (!g_inject.usesSound || capacity < 2) return 0;
  g_deviceOff = g_inject.noSoundDevice;
  int n = 0;
  out[n++] = {"dsound.dll", "DirectSoundCreate8", reinterpret_cast<void*>(StandinDirectSoundCreate8),
              &g_realDirectSoundCreate8};
  if (g_inject.usesSoundDevice) out[n++] = {"kernel32.dll", "Sleep", reinterpret_cast<void*>(StandinSleep), &g_realSleep};
  if (g_options.recordSoundFiles && n < capacity)
    out[n++] = {"winmm.dll", "mmioOpenA", reinterpret_cast<void*>(StandinMmioOpenA), &g_realMmioOpenA};
  return n;
}

int CmdSoundLog(int argc, InjectTokens args) {
  if (argc != 1 || (std::strcmp(args[0], "on") && std::strcmp(args[0], "off"))) return 0;
  g_log = args[0][1] == 'n';
  return 1;
}

int CmdSoundDevice(int argc, InjectTokens args) {
  if (argc != 1 || (std::strcmp(args[0], "on") && std::strcmp(args[0], "off"))) return 0;
  const bool off = args[0][1] == 'f';
  if (off && !g_deviceOff) {
    // The device went away: what plays falls silent and every buffer is lost.
    int lost = 0;
    for (WrapBuffer* w = g_liveBuffers; w; w = w->nextLive) {
      w->real->lpVtbl->Stop(w->real);
      w->lost = 1;
      ++lost;
    }
    Rec("sound-device off buffers-lost=%d", lost);
  } else if (!off && g_deviceOff) {
    Rec("sound-device on");
  }
  g_deviceOff = off ? 1 : 0;
  return 1;
}

int CmdSoundDeviceOffAfterCreate() {
  g_offAfterCreate = 1;
  return 1;
}
