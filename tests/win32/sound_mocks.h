// DirectSound objects of the tests' own: a secondary buffer and a device
// whose results the test sets, recording what the sound layer asks of them.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <deque>
#include <string>
#include <vector>

#include "win32/unexpected_call.h"

// Both mocks work the same way: a test writes the result fields, the sound layer calls through the
// COM interface, and the method records the call and answers from the field. MockBuffer also keeps
// a status word that Play, Stop and Restore change and GetStatus reports, so a sequence of calls
// sees consistent states. MockDevice creates MockBuffers and holds them until it is destroyed,
// which lets a test inspect a buffer after the layer has released it. Interface methods the layer
// is not expected to use end in UnexpectedCall.
struct MockBuffer final : IDirectSoundBuffer {
  // Starts at 1 for the creator's reference, so a balanced user brings it to 0.
  ULONG refs = 1;
  DWORD status = 0;
  HRESULT statusResult = DS_OK;
  std::deque<HRESULT> restoreResults;  // one per Restore call; DS_OK once empty
  int restores = 0;
  HRESULT lockResult = DS_OK;
  HRESULT playResult = DS_OK;
  HRESULT stopResult = DS_OK;
  HRESULT positionResult = DS_OK;
  std::vector<BYTE> memory;
  int locks = 0, unlocks = 0, plays = 0, stops = 0;
  DWORD lastPlayFlags = 0, lastPriority = 0;
  std::vector<DWORD> positions;  // every SetCurrentPosition
  std::vector<DWORD> restoreTimes;
  std::vector<WAVEFORMATEX> formats;         // every SetFormat (the primary buffer's)
  HRESULT formatResult = DSERR_UNSUPPORTED;  // the format is refused

  // The fill value 0x55 differs from the tests' sample data and from both silence values, so bytes
  // that were never written stand out.
  explicit MockBuffer(DWORD bytes = 0) : memory(bytes, 0x55) {}

  STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Reaching zero frees nothing: the buffer belongs to the test's stack or to MockDevice, and
  // deleting it here would free it twice.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetCaps)(LPDSBCAPS) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetCurrentPosition)(LPDWORD, LPDWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetVolume)(LPLONG) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetPan)(LPLONG) override { return UnexpectedCall(__func__); }
  STDMETHOD(GetFrequency)(LPDWORD) override { return UnexpectedCall(__func__); }
  // The status is written even when statusResult is a failure, so a caller that skips the HRESULT
  // would act on it.
  STDMETHOD(GetStatus)(LPDWORD out) override {
    *out = status;
    return statusResult;
  }
  STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return UnexpectedCall(__func__); }
  // Hands out a single region and never wraps round. The length is cut to what remains: with 10
  // bytes of memory and offset 6, a request for 10 gets 4. The offset must not pass the end,
  // because the unsigned subtraction would then wrap. A failed lock is counted but leaves the
  // outputs untouched.
  STDMETHOD(Lock)(DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2, DWORD) override {
    ++locks;
    if (FAILED(lockResult)) return lockResult;
    *p1 = memory.data() + offset;
    *n1 = bytes < memory.size() - offset ? bytes : static_cast<DWORD>(memory.size() - offset);
    if (p2) *p2 = nullptr;
    if (n2) *n2 = 0;
    return DS_OK;
  }
  STDMETHOD(Play)(DWORD, DWORD priority, DWORD flags) override {
    ++plays;
    lastPriority = priority;
    lastPlayFlags = flags;
    // Only a successful start sets the playing bit, although plays counts failed attempts too.
    if (SUCCEEDED(playResult)) status |= DSBSTATUS_PLAYING;
    return playResult;
  }
  STDMETHOD(SetCurrentPosition)(DWORD position) override {
    positions.push_back(position);
    return positionResult;
  }
  STDMETHOD(SetFormat)(LPCWAVEFORMATEX f) override {
    formats.push_back(*f);
    return formatResult;
  }
  STDMETHOD(SetVolume)(LONG) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetPan)(LONG) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetFrequency)(DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(Stop)() override {
    ++stops;
    // The playing bit is cleared whatever stopResult says.
    status &= ~DSBSTATUS_PLAYING;
    return stopResult;
  }
  STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override {
    ++unlocks;
    return DS_OK;
  }
  STDMETHOD(Restore)() override {
    ++restores;
    restoreTimes.push_back(timeGetTime());
    HRESULT hr = DS_OK;
    // Queued results are used up in order, so {DSERR_BUFFERLOST, DS_OK} means one failure and then
    // success.
    if (!restoreResults.empty()) {
      hr = restoreResults.front();
      restoreResults.pop_front();
    }
    // The lost bit goes away only on success. After a failure GetStatus keeps reporting the buffer
    // as lost.
    if (SUCCEEDED(hr)) status &= ~DSBSTATUS_BUFFERLOST;
    return hr;
  }
};

struct MockDevice final : IDirectSound8 {
  ULONG refs = 1;
  HRESULT cooperativeResult = DS_OK;
  HRESULT primaryResult = DS_OK;      // creating the primary buffer
  HRESULT secondaryResult = DS_OK;    // creating a secondary buffer (DS_NO_VIRTUALIZATION too)
  HRESULT duplicateResult = DS_OK;
  HWND window = nullptr;
  DWORD level = 0;
  std::vector<DSBUFFERDESC> descriptions;
  std::vector<MockBuffer*> made;  // secondary buffers and duplicates, owned

  ~MockDevice() {
    for (MockBuffer* b : made) delete b;
  }
  STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC d, LPLPDIRECTSOUNDBUFFER out, IUnknown*) override {
    // Recorded before the result is chosen, so refused creations appear here but not in made. The
    // copy is shallow: the wave format pointer inside may be dead once the call returns.
    descriptions.push_back(*d);
    *out = nullptr;
    HRESULT hr = (d->dwFlags & DSBCAPS_PRIMARYBUFFER) ? primaryResult : secondaryResult;
    if (FAILED(hr)) return hr;
    MockBuffer* b = new MockBuffer(d->dwBufferBytes);
    made.push_back(b);
    *out = b;
    // Returns hr and not DS_OK, so a success code such as DS_NO_VIRTUALIZATION reaches the caller
    // along with the buffer.
    return hr;
  }
  STDMETHOD(GetCaps)(LPDSCAPS) override { return UnexpectedCall(__func__); }
  STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER out) override {
    *out = nullptr;
    if (FAILED(duplicateResult)) return duplicateResult;
    // A real duplicate shares the original's sample memory. This one has none, so tests can check
    // its calls but not its contents.
    MockBuffer* b = new MockBuffer(0);
    made.push_back(b);
    *out = b;
    return DS_OK;
  }
  STDMETHOD(SetCooperativeLevel)(HWND w, DWORD l) override {
    window = w;
    level = l;
    return cooperativeResult;
  }
  STDMETHOD(Compact)() override { return DS_OK; }
  STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(SetSpeakerConfig)(DWORD) override { return UnexpectedCall(__func__); }
  STDMETHOD(Initialize)(LPCGUID) override { return DS_OK; }
  STDMETHOD(VerifyCertification)(LPDWORD) override { return UnexpectedCall(__func__); }
};
