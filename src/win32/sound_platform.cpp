// The sound part of the platform seam: handles are the sound layer's own
// objects and DirectSound's 3D interfaces.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstddef>
#include <cstring>
#include <new>

#include "host/platform_sound.h"
#include "host/platform_window.h"
#include "win32/sound_device.h"
#include "win32/wave_reader.h"

static_assert(sizeof(Sound3DParams) == sizeof(DS3DBUFFER), "the 3D parameter record");
static_assert(offsetof(Sound3DParams, position) == offsetof(DS3DBUFFER, vPosition), "position");
static_assert(offsetof(Sound3DParams, velocity) == offsetof(DS3DBUFFER, vVelocity), "velocity");
static_assert(offsetof(Sound3DParams, coneOrientation) == offsetof(DS3DBUFFER, vConeOrientation), "cone");
static_assert(offsetof(Sound3DParams, minDistance) == offsetof(DS3DBUFFER, flMinDistance), "minimum distance");
static_assert(offsetof(Sound3DParams, maxDistance) == offsetof(DS3DBUFFER, flMaxDistance), "maximum distance");
static_assert(offsetof(Sound3DParams, mode) == offsetof(DS3DBUFFER, dwMode), "mode");
static_assert(offsetof(SoundWaveFormat, extraBytes) == offsetof(WAVEFORMATEX, cbSize), "format record");
// The format record up to and including its extra-byte count: the reader's
// block holds only these 18 bytes (a PCM file), SoundWaveFormat is padded.
static const size_t kWaveFormatBytes = offsetof(SoundWaveFormat, extraBytes) + sizeof(uint16_t);
static_assert(kWaveFormatBytes == 18 && kWaveFormatBytes == sizeof(WAVEFORMATEX) &&
                  kWaveFormatBytes <= sizeof(SoundWaveFormat),
              "format record size");
static_assert(kSoundNoVirtualization == DS_NO_VIRTUALIZATION && kSoundBufferLost == DSERR_BUFFERLOST &&
                  kSoundNotInitialized == CO_E_NOTINITIALIZED && kSoundFail == E_FAIL,
              "result codes");

namespace {

SoundDevice* DeviceOf(SoundHandle h) { return reinterpret_cast<SoundDevice*>(h); }

SoundOpenRecord g_lastOpen;
SoundClip* ClipOf(SoundHandle h) { return reinterpret_cast<SoundClip*>(h); }

}  // namespace

int32_t SoundOpenDevice(WindowHandle window, uint32_t cooperativeLevel, int channels, int samplesPerSecond,
                        int bitsPerSample, SoundHandle* device) {
  *device = 0;
  ++g_lastOpen.tries;
  SoundDevice* d = new (std::nothrow) SoundDevice;
  if (d == nullptr) {
    g_lastOpen.failedCall = "new SoundDevice";
    g_lastOpen.result = E_OUTOFMEMORY;
    return E_OUTOFMEMORY;
  }
  HRESULT hr = d->Initialize(reinterpret_cast<HWND>(window), cooperativeLevel, static_cast<DWORD>(channels),
                             static_cast<DWORD>(samplesPerSecond), static_cast<DWORD>(bitsPerSample));
  g_lastOpen.failedCall = FAILED(hr) ? d->failedCall : nullptr;
  g_lastOpen.result = hr;
  if (FAILED(hr)) {
    delete d;
    return hr;
  }
  // The device and its buffers live until the process ends, also when the
  // host unloads the module: DirectSound's threads must not lose their code.
  HMODULE pinned = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "dsound.dll", &pinned);
  *device = reinterpret_cast<SoundHandle>(d);
  return hr;
}

int32_t SoundGetListener(SoundHandle device, SoundHandle* listener) {
  *listener = 0;
  if (device == 0) return CO_E_NOTINITIALIZED;
  IDirectSound3DListener* l = nullptr;
  HRESULT hr = DeviceOf(device)->GetListener(&l);
  if (SUCCEEDED(hr)) *listener = reinterpret_cast<SoundHandle>(l);
  return hr;
}

int32_t SoundCommitListener(SoundHandle listener) {
  if (listener == 0) return CO_E_NOTINITIALIZED;
  return reinterpret_cast<IDirectSound3DListener*>(listener)->CommitDeferredSettings();
}

int SoundReadWaveFormat(const char* path, SoundWaveFormat* format) {
  std::memset(format, 0, sizeof *format);
  WaveReader reader;
  reader.Open(path);
  const WAVEFORMATEX* f = reader.GetFormat();
  if (f == nullptr) return 0;
  std::memcpy(format, f, kWaveFormatBytes);
  reader.Close();
  return 1;
}

int32_t SoundCreateClip(SoundHandle device, const char* path, uint32_t creationFlags, Sound3DAlgorithm algorithm,
                        uint32_t count, SoundHandle* clip) {
  *clip = 0;
  if (device == 0) return CO_E_NOTINITIALIZED;
  GUID guid = {};  // DS3DALG_DEFAULT
  if (algorithm == kSound3DAlgorithmNoVirtualization) guid = DS3DALG_NO_VIRTUALIZATION;
  SoundClip* c = nullptr;
  HRESULT hr = DeviceOf(device)->CreateClip(&c, path, creationFlags, guid, count);
  if (SUCCEEDED(hr)) *clip = reinterpret_cast<SoundHandle>(c);
  return hr;
}

int32_t SoundClipPlay(SoundHandle clip, uint32_t priority, uint32_t flags) {
  return clip ? ClipOf(clip)->Play(priority, flags) : CO_E_NOTINITIALIZED;
}
int32_t SoundClipStop(SoundHandle clip) { return clip ? ClipOf(clip)->Stop() : CO_E_NOTINITIALIZED; }
int32_t SoundClipReset(SoundHandle clip) { return clip ? ClipOf(clip)->Reset() : CO_E_NOTINITIALIZED; }
int SoundClipIsPlaying(SoundHandle clip) { return clip ? ClipOf(clip)->IsPlaying() : 0; }

int32_t SoundClipGet3DBuffer(SoundHandle clip, uint32_t index, SoundHandle* buffer3D) {
  *buffer3D = 0;
  if (clip == 0) return CO_E_NOTINITIALIZED;
  IDirectSound3DBuffer* b = nullptr;
  HRESULT hr = ClipOf(clip)->Get3DBuffer(index, &b);
  if (SUCCEEDED(hr)) *buffer3D = reinterpret_cast<SoundHandle>(b);
  return hr;
}

int32_t Sound3DGetParameters(SoundHandle buffer3D, Sound3DParams* params) {
  if (buffer3D == 0) return CO_E_NOTINITIALIZED;
  return reinterpret_cast<IDirectSound3DBuffer*>(buffer3D)->GetAllParameters(reinterpret_cast<DS3DBUFFER*>(params));
}

int32_t Sound3DSetParameters(SoundHandle buffer3D, const Sound3DParams* params, uint32_t apply) {
  if (buffer3D == 0) return CO_E_NOTINITIALIZED;
  return reinterpret_cast<IDirectSound3DBuffer*>(buffer3D)->SetAllParameters(
      reinterpret_cast<const DS3DBUFFER*>(params), apply);
}

const SoundOpenRecord* LastSoundOpen() { return &g_lastOpen; }
