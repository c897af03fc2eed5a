// The seam's effect sound output. Win32: src/win32/sound_platform.cpp (over
// sound_device.cpp and wave_reader.cpp); fake: tests/fake/fake_sound.cpp.
#pragma once
#include <cstdint>

#include "host/platform_window.h"

// DirectSound 8 behind opaque handles: a device with its 3D listener, clips
// of one wave file each, and the 3D interface of a clip's buffer. Results are
// COM-style codes (negative: failure), passed through from DirectSound.
typedef uintptr_t SoundHandle;

const int32_t kSoundOk = 0;
const int32_t kSoundFalse = 1;
const int32_t kSoundNotInitialized = static_cast<int32_t>(0x800401F0u);
const int32_t kSoundInvalidArg = static_cast<int32_t>(0x80070057u);
const int32_t kSoundOutOfMemory = static_cast<int32_t>(0x8007000Eu);
const int32_t kSoundFail = static_cast<int32_t>(0x80004005u);
// Success, but another 3D algorithm than the one asked for was substituted.
const int32_t kSoundNoVirtualization = 0x0878000A;
const int32_t kSoundBufferLost = static_cast<int32_t>(0x88780096u);

const uint32_t kSoundPriorityLevel = 2;  // DSSCL_PRIORITY
const uint32_t kSoundCtrl3D = 0x10;      // DSBCAPS_CTRL3D
const uint32_t kSoundPlayLooping = 1;    // DSBPLAY_LOOPING
const uint32_t kSound3DImmediate = 0;    // DS3D_IMMEDIATE
const uint32_t kSound3DDeferred = 1;     // DS3D_DEFERRED
const uint32_t kSound3DModeNormal = 0;   // DS3DMODE_NORMAL

// The 3D algorithms a clip's buffer can ask for.
enum Sound3DAlgorithm { kSound3DAlgorithmDefault, kSound3DAlgorithmNoVirtualization };

// The leading, fixed part of a wave file's format record.
struct SoundWaveFormat {
  uint16_t formatTag;  // 1 = PCM
  uint16_t channels;
  uint32_t samplesPerSecond;
  uint32_t avgBytesPerSecond;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraBytes;
};

// DirectSound's 3D buffer parameter record (DS3DBUFFER, 64 bytes).
struct Sound3DParams {
  uint32_t size;
  float position[3];
  float velocity[3];
  uint32_t insideConeAngle;
  uint32_t outsideConeAngle;
  float coneOrientation[3];
  int32_t coneOutsideVolume;
  float minDistance;
  float maxDistance;
  uint32_t mode;
};
static_assert(sizeof(Sound3DParams) == 64, "DS3DBUFFER is 64 bytes");

// A device on the default output, initialised for the window at the
// cooperative level with a primary format; on failure *device is 0 and
// nothing is kept.
int32_t SoundOpenDevice(WindowHandle window, uint32_t cooperativeLevel, int channels, int samplesPerSecond,
                        int bitsPerSample, SoundHandle* device);
int32_t SoundGetListener(SoundHandle device, SoundHandle* listener);
int32_t SoundCommitListener(SoundHandle listener);
// Opens the wave file, copies its format and closes it again; 1 when the
// file opened with a format, 0 (format zeroed) otherwise.
int SoundReadWaveFormat(const char* path, SoundWaveFormat* format);
// A clip of count buffers over the wave file; *clip is 0 unless the result
// is a success (kSoundNoVirtualization included).
int32_t SoundCreateClip(SoundHandle device, const char* path, uint32_t creationFlags, Sound3DAlgorithm algorithm,
                        uint32_t count, SoundHandle* clip);
int32_t SoundClipPlay(SoundHandle clip, uint32_t priority, uint32_t flags);
int32_t SoundClipStop(SoundHandle clip);
int32_t SoundClipReset(SoundHandle clip);
// 1 while any buffer of the clip is playing.
int SoundClipIsPlaying(SoundHandle clip);
int32_t SoundClipGet3DBuffer(SoundHandle clip, uint32_t index, SoundHandle* buffer3D);
int32_t Sound3DGetParameters(SoundHandle buffer3D, Sound3DParams* params);
int32_t Sound3DSetParameters(SoundHandle buffer3D, const Sound3DParams* params, uint32_t apply);
