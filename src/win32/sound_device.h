// The sound output layer over DirectSound 8: one device with its 3D
// listener, and clips that each hold one wave file in one or more secondary
// buffers. DirectSound's result codes are passed through unchanged.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "win32/wave_reader.h"

// How a device object comes to be: DirectSoundCreate8, or a test's own.
typedef HRESULT(WINAPI* DirectSoundFactory)(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer);

struct SoundClip {
  IDirectSoundBuffer** buffers;  // owned; 1..count-1 are duplicates of 0
  DWORD bufferBytes;             // of each buffer: the wave file's data size
  WaveReader* reader;            // owned, kept open to refill a lost buffer
  DWORD count;

  // Takes over the reader and copies the buffer pointers; fills buffer 0
  // from the file and rewinds all. *ok is 0 when no array could be made.
  SoundClip(IDirectSoundBuffer* const* source, DWORD bufferBytes, DWORD count, WaveReader* reader, int* ok);
  virtual ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;

  // flags 0 plays once, DSBPLAY_LOOPING loops. A buffer that is already
  // playing goes on where it is.
  HRESULT Play(DWORD priority, DWORD flags);
  HRESULT Stop();
  HRESULT Reset();
  HRESULT Get3DBuffer(DWORD index, IDirectSound3DBuffer** out);
  int IsPlaying();

  HRESULT FillBuffer(IDirectSoundBuffer* buffer);
  // restored (may be null) is set when the buffer had been lost and is back.
  // A lost buffer gets one Restore, without a wait: while the device stays
  // away a one-shot starts in every frame, and the window thread must not
  // stall on each of them; the next play tries again.
  HRESULT RestoreBuffer(IDirectSoundBuffer* buffer, BOOL* restored);
  IDirectSoundBuffer* ChooseBuffer();
};

struct SoundDevice {
  IDirectSound8* device;  // null until Initialize succeeds
  DirectSoundFactory factory;
  const char* failedCall;  // the call that failed Initialize, or null

  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // A refused primary format does not fail the initialisation.
  HRESULT Initialize(HWND window, DWORD cooperativeLevel, DWORD channels, DWORD samplesPerSecond,
                     DWORD bitsPerSample);
  HRESULT SetPrimaryFormat(DWORD channels, DWORD samplesPerSecond, DWORD bitsPerSample);
  HRESULT GetListener(IDirectSound3DListener** out);
  // Returns DS_NO_VIRTUALIZATION instead of 0 when DirectSound reports it.
  HRESULT CreateClip(SoundClip** out, const char* fileName, DWORD creationFlags, GUID algorithm, DWORD count);
  void Release();
};

// The last attempt to open the device that failed, for the opt-in log: the
// call and its result code; tries counts every attempt, failed or not.
struct SoundOpenRecord {
  int tries;
  const char* failedCall;  // null when the last attempt succeeded
  HRESULT result;
};
const SoundOpenRecord* LastSoundOpen();
