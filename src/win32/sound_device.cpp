#include "win32/sound_device.h"

#include <cstring>
#include <new>

#include "math/random.h"

static_assert(sizeof(DSBUFFERDESC) == 36, "the DirectSound 7+ buffer description");

namespace {

void ReleaseBuffers(IDirectSoundBuffer** buffers, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    if (buffers[i] != nullptr) buffers[i]->Release();
    buffers[i] = nullptr;
  }
}

}  // namespace

// ---- SoundClip ----

SoundClip::SoundClip(IDirectSoundBuffer* const* source, DWORD bytes, DWORD n, WaveReader* r, int* ok)
    : buffers(new (std::nothrow) IDirectSoundBuffer*[n]), bufferBytes(bytes), reader(r), count(n) {
  *ok = buffers != nullptr && count > 0;
  if (!*ok) return;
  for (DWORD i = 0; i < count; ++i) buffers[i] = source[i];
  FillBuffer(buffers[0]);
  for (DWORD i = 0; i < count; ++i) buffers[i]->SetCurrentPosition(0);
}

SoundClip::~SoundClip() {
  if (buffers != nullptr) ReleaseBuffers(buffers, count);
  delete[] buffers;
  buffers = nullptr;
  if (reader != nullptr) reader->Close();
  delete reader;
  reader = nullptr;
}

HRESULT SoundClip::RestoreBuffer(IDirectSoundBuffer* buffer, BOOL* restored) {
  if (buffer == nullptr) return CO_E_NOTINITIALIZED;
  if (restored != nullptr) *restored = FALSE;
  DWORD status = 0;
  HRESULT hr = buffer->GetStatus(&status);
  if (FAILED(hr)) return hr;
  if ((status & DSBSTATUS_BUFFERLOST) == 0) return S_FALSE;

  hr = buffer->Restore();
  if (FAILED(hr)) return hr;
  if (restored != nullptr) *restored = TRUE;
  return S_OK;
}

HRESULT SoundClip::FillBuffer(IDirectSoundBuffer* buffer) {
  if (buffer == nullptr || reader == nullptr) return CO_E_NOTINITIALIZED;
  HRESULT hr = RestoreBuffer(buffer, nullptr);
  if (FAILED(hr)) return hr;

  void* region = nullptr;
  DWORD regionBytes = 0;
  hr = buffer->Lock(0, bufferBytes, &region, &regionBytes, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  if (region == nullptr) regionBytes = 0;

  reader->ResetToData();
  DWORD read = 0;
  hr = regionBytes ? reader->Read(static_cast<BYTE*>(region), regionBytes, &read) : S_OK;
  if (FAILED(hr)) {
    buffer->Unlock(region, regionBytes, nullptr, 0);
    return hr;
  }
  // The rest of the region, if any, is silence: the mid value for 8-bit
  // samples, which are unsigned.
  const WAVEFORMATEX* format = reader->GetFormat();
  BYTE silence = format != nullptr && format->wBitsPerSample == 8 ? 0x80 : 0;
  if (read < regionBytes) std::memset(static_cast<BYTE*>(region) + read, silence, regionBytes - read);
  buffer->Unlock(region, regionBytes, nullptr, 0);
  return S_OK;
}

IDirectSoundBuffer* SoundClip::ChooseBuffer() {
  if (buffers == nullptr || count == 0) return nullptr;
  for (DWORD i = 0; i < count; ++i) {
    if (buffers[i] == nullptr) continue;
    DWORD status = 0;
    if (FAILED(buffers[i]->GetStatus(&status)) || (status & DSBSTATUS_PLAYING) == 0) return buffers[i];
  }
  return buffers[static_cast<DWORD>(NextRandom()) % count];
}

HRESULT SoundClip::Play(DWORD priority, DWORD flags) {
  if (buffers == nullptr) return CO_E_NOTINITIALIZED;
  IDirectSoundBuffer* buffer = ChooseBuffer();
  if (buffer == nullptr) return E_FAIL;
  BOOL restored = FALSE;
  HRESULT hr = RestoreBuffer(buffer, &restored);
  if (FAILED(hr)) return hr;
  if (restored) {
    hr = FillBuffer(buffer);
    if (FAILED(hr)) return hr;
    Reset();
  }
  return buffer->Play(0, priority, flags);
}

HRESULT SoundClip::Stop() {
  if (buffers == nullptr) return CO_E_NOTINITIALIZED;
  HRESULT hr = S_OK;
  for (DWORD i = 0; i < count; ++i)
    if (buffers[i] != nullptr) hr |= buffers[i]->Stop();
  return hr;
}

HRESULT SoundClip::Reset() {
  if (buffers == nullptr) return CO_E_NOTINITIALIZED;
  HRESULT hr = S_OK;
  for (DWORD i = 0; i < count; ++i)
    if (buffers[i] != nullptr) hr |= buffers[i]->SetCurrentPosition(0);
  return hr;
}

HRESULT SoundClip::Get3DBuffer(DWORD index, IDirectSound3DBuffer** out) {
  if (buffers == nullptr) return CO_E_NOTINITIALIZED;
  if (index >= count || out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (buffers[index] == nullptr) return CO_E_NOTINITIALIZED;
  return buffers[index]->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(out));
}

int SoundClip::IsPlaying() {
  if (buffers == nullptr) return 0;
  for (DWORD i = 0; i < count; ++i) {
    DWORD status = 0;
    if (buffers[i] != nullptr && SUCCEEDED(buffers[i]->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) return 1;
  }
  return 0;
}

// ---- SoundDevice ----

SoundDevice::SoundDevice() : device(nullptr), factory(DirectSoundCreate8), failedCall(nullptr) {}

SoundDevice::~SoundDevice() { Release(); }

void SoundDevice::Release() {
  if (device != nullptr) device->Release();
  device = nullptr;
}

HRESULT SoundDevice::Initialize(HWND window, DWORD cooperativeLevel, DWORD channels, DWORD samplesPerSecond,
                                DWORD bitsPerSample) {
  Release();
  failedCall = nullptr;
  HRESULT hr = factory(nullptr, &device, nullptr);
  if (FAILED(hr)) {
    device = nullptr;
    failedCall = "DirectSoundCreate8";
    return hr;
  }
  hr = device->SetCooperativeLevel(window, cooperativeLevel);
  if (FAILED(hr)) {
    failedCall = "SetCooperativeLevel";
    return hr;
  }
  SetPrimaryFormat(channels, samplesPerSecond, bitsPerSample);
  return S_OK;
}

HRESULT SoundDevice::SetPrimaryFormat(DWORD channels, DWORD samplesPerSecond, DWORD bitsPerSample) {
  if (device == nullptr) return CO_E_NOTINITIALIZED;
  DSBUFFERDESC description = {};
  description.dwSize = sizeof description;
  description.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer* primary = nullptr;
  HRESULT hr = device->CreateSoundBuffer(&description, &primary, nullptr);
  if (FAILED(hr)) return hr;

  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = samplesPerSecond;
  format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
  format.nBlockAlign = static_cast<WORD>(bitsPerSample / 8 * channels);
  format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSecond;
  format.cbSize = 0;
  hr = primary->SetFormat(&format);
  primary->Release();
  return hr;
}

HRESULT SoundDevice::GetListener(IDirectSound3DListener** out) {
  if (out == nullptr) return E_INVALIDARG;
  if (device == nullptr) return CO_E_NOTINITIALIZED;
  *out = nullptr;
  DSBUFFERDESC description = {};
  description.dwSize = sizeof description;
  description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
  IDirectSoundBuffer* primary = nullptr;
  HRESULT hr = device->CreateSoundBuffer(&description, &primary, nullptr);
  if (FAILED(hr)) return hr;
  hr = primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(out));
  primary->Release();
  return hr;
}

HRESULT SoundDevice::CreateClip(SoundClip** out, const char* fileName, DWORD creationFlags, GUID algorithm,
                                DWORD count) {
  if (device == nullptr) return CO_E_NOTINITIALIZED;
  if (fileName == nullptr || out == nullptr || count == 0) return E_INVALIDARG;

  IDirectSoundBuffer** buffers = new (std::nothrow) IDirectSoundBuffer*[count]();
  WaveReader* reader = new (std::nothrow) WaveReader;
  if (buffers == nullptr || reader == nullptr) {
    delete[] buffers;
    delete reader;
    return E_OUTOFMEMORY;
  }

  HRESULT result = S_OK;
  HRESULT hr = S_OK;
  SoundClip* clip = nullptr;
  int ok = 0;
  reader->Open(fileName);
  DWORD size = reader->GetSize();
  if (size == 0) {
    hr = E_FAIL;
    goto failed;
  }
  {
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = creationFlags;
    description.dwBufferBytes = size;
    description.dwReserved = 0;
    description.lpwfxFormat = reader->GetFormat();
    description.guid3DAlgorithm = algorithm;
    hr = device->CreateSoundBuffer(&description, &buffers[0], nullptr);
    if (FAILED(hr)) goto failed;
    if (hr == DS_NO_VIRTUALIZATION) result = DS_NO_VIRTUALIZATION;
  }
  for (DWORD i = 1; i < count; ++i) {
    hr = device->DuplicateSoundBuffer(buffers[0], &buffers[i]);
    if (FAILED(hr)) goto failed;
  }
  clip = new (std::nothrow) SoundClip(buffers, size, count, reader, &ok);
  if (clip == nullptr || !ok) {
    if (clip != nullptr) {
      clip->reader = nullptr;  // still ours: destroyed below
      delete clip;
    }
    hr = E_OUTOFMEMORY;
    goto failed;
  }
  *out = clip;
  delete[] buffers;
  return result;

failed:
  // The buffers made so far go with the failed clip.
  ReleaseBuffers(buffers, count);
  delete[] buffers;
  delete reader;
  return hr;
}
