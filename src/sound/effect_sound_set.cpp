#include "sound/effect_sound_set.h"

#include <cstdio>
#include <cstring>

#include "host/host_paths.h"
#include "host/platform_clock.h"
#include "settings/settings.h"

namespace {

// The primary buffer's format and the device's cooperation with the host.
const int kChannels = 2;
const int kSamplesPerSecond = 22050;
const int kBitsPerSample = 8;
// Without an audio device every creation attempt costs the host's window
// thread a millisecond or more; once a second is soon enough to notice a
// device that has come back.
const uint32_t kDeviceRetryMs = 1000;

const char* const kFiles[kEffectSoundCount] = {
    "",
    "Wind 4-9.wav",
    "Wind 10-X.wav",
    "Stress.wav",
    "Walk.wav",
    "Run.wav",
    "Crouch.wav",
    "Ground Noise.wav",
    "Overspeed Noise.wav",
    "Screech1.wav",
    "Screech2.wav",
    "Turbulence1.wav",
    "Turbulence2.wav",
    "Touchdown.wav",
};

struct EffectSoundSet {
  EffectSoundContext context;
  SoundHandle device;
  SoundHandle listener;
  EffectSound slots[kEffectSoundCount];
  int triedDevice;
  uint32_t lastDeviceTryMs;
  int addedTried[kEffectSoundCount];  // an added slot's file was tried (once)
};

EffectSoundSet g_set;

int SoundOn() { return g_set.context.settings != nullptr && g_set.context.settings->SoundOn != 0; }

EffectSound* SlotAt(int index) { return index >= 0 && index < kEffectSoundCount ? &g_set.slots[index] : nullptr; }

void ApplyLevel(EffectSound* s) {
  if (s->buffer3D == 0) return;
  float d = static_cast<float>(EffectSoundDistance(s->Level));
  s->params3D.size = sizeof s->params3D;
  Sound3DGetParameters(s->buffer3D, &s->params3D);
  s->params3D.position[0] = 0.0f;
  s->params3D.position[1] = 0.0f;
  s->params3D.position[2] = d;
  s->params3D.velocity[0] = 0.0f;
  s->params3D.velocity[1] = 0.0f;
  s->params3D.velocity[2] = 0.0f;
  Sound3DSetParameters(s->buffer3D, &s->params3D, kSound3DDeferred);
}

int DeviceRetryDue() {
  if (!g_set.triedDevice) return 1;
  return PlatformTimeMs() - g_set.lastDeviceTryMs >= kDeviceRetryMs;
}

void CreateSet() {
  g_set.triedDevice = 1;
  g_set.lastDeviceTryMs = PlatformTimeMs();
  WindowHandle window = KnownWindow(g_set.context.mainWindow);
  SoundHandle device = 0;
  if (SoundOpenDevice(window, kSoundPriorityLevel, kChannels, kSamplesPerSecond, kBitsPerSample, &device) < 0 ||
      device == 0)
    return;
  g_set.device = device;
  SoundHandle listener = 0;
  if (SoundGetListener(device, &listener) >= 0) g_set.listener = listener;
  // The added slots load when their feature first wants them.
  for (int i = 1; i < kBaseEffectSoundCount; ++i) LoadEffectSound(static_cast<EffectSoundId>(i), kFiles[i]);
}

// A looping sound whose buffer was lost (the device went away and came back)
// has stopped while its start is still in effect, and nothing starts it
// again: play it again, which restores and refills the buffer. Each slot
// keeps its own retry time, so one that keeps failing never holds up the
// others; after a failed try the slot waits a second.
void ResumeLostLoops() {
  if (!SoundOn()) return;
  const uint32_t now = PlatformTimeMs();
  for (EffectSound& s : g_set.slots) {
    if (s.clip == 0 || !s.loaded || !s.loopActive || SoundClipIsPlaying(s.clip)) continue;
    if (s.loopPlayFailed && now - s.loopPlayFailedMs < kDeviceRetryMs) continue;
    s.loopPlayFailed = SoundClipPlay(s.clip, 0, kSoundPlayLooping) < 0;
    if (s.loopPlayFailed) s.loopPlayFailedMs = now;
  }
}

}  // namespace

void ResetEffectSounds(const EffectSoundContext& context) {
  std::memset(&g_set, 0, sizeof g_set);
  g_set.context = context;
}

const char* EffectSoundFile(EffectSoundId slot) {
  int i = static_cast<int>(slot);
  return i >= 0 && i < kEffectSoundCount ? kFiles[i] : "";
}

int LoadAddedEffectSound(EffectSoundId slot) {
  const int i = static_cast<int>(slot);
  if (i < kBaseEffectSoundCount || i >= kEffectSoundCount || g_set.device == 0) return 0;
  if (!g_set.addedTried[i]) {
    g_set.addedTried[i] = 1;
    LoadEffectSound(slot, kFiles[i]);
  }
  return g_set.slots[i].loaded;
}

double EffectSoundDistance(double level) { return 0.2 * ((1.0 - level) * 10.0 + 1.0); }

int UpdateEffectSounds() {
  if (g_set.device == 0 && DeviceRetryDue()) CreateSet();
  if (g_set.device != 0 && g_set.listener != 0) {
    for (EffectSound& s : g_set.slots) ApplyLevel(&s);
    SoundCommitListener(g_set.listener);
  }
  if (g_set.device != 0) ResumeLostLoops();
  return 1;
}

int LoadEffectSound(EffectSoundId slot, const char* fileName) {
  EffectSound* s = SlotAt(static_cast<int>(slot));
  if (s == nullptr) return 0;
  s->loaded = 0;
  if (g_set.device == 0 || fileName == nullptr) return 0;

  // A root folder too long for the path opens nothing rather than a cut path.
  char relative[kHostPathSize];
  char path[kHostPathSize];
  int n = std::snprintf(relative, sizeof relative, "Sightvantage\\Sound\\%s", fileName);
  if (n < 0 || static_cast<size_t>(n) >= sizeof relative) return 0;
  if (!BuildRootPath(g_set.context.hostRootDir, relative, path, sizeof path)) return 0;

  SoundWaveFormat format;
  if (!SoundReadWaveFormat(path, &format) || format.channels != 1 || format.formatTag != 1) return 0;

  SoundHandle clip = 0;
  int32_t result = SoundCreateClip(g_set.device, path, kSoundCtrl3D, kSound3DAlgorithmNoVirtualization, 1, &clip);
  if (result < 0) return 0;
  s->clip = clip;
  // Created, but not with the 3D algorithm asked for: kept, never played.
  if (result == kSoundNoVirtualization) return 0;

  SoundHandle buffer3D = 0;
  s->buffer3D = SoundClipGet3DBuffer(clip, 0, &buffer3D) >= 0 ? buffer3D : 0;
  if (s->buffer3D != 0) {
    s->params3D.size = sizeof s->params3D;
    Sound3DGetParameters(s->buffer3D, &s->params3D);
    s->params3D.mode = kSound3DModeNormal;
    s->params3D.minDistance = 1.0f;
    s->params3D.maxDistance = 1e9f;
    Sound3DSetParameters(s->buffer3D, &s->params3D, kSound3DImmediate);
  }
  s->loaded = 1;
  s->Level = 1.0;
  return 1;
}

int StartEffectSound(EffectSoundId slot, int loop) {
  EffectSound* s = SlotAt(static_cast<int>(slot));
  if (s == nullptr || s->clip == 0 || !s->loaded) return 0;
  if (s->loopActive) return 1;
  s->playState = loop ? 2 : 1;
  if (SoundOn()) SoundClipPlay(s->clip, 0, loop ? kSoundPlayLooping : 0);
  if (loop) s->loopActive = 1;
  return 1;
}

int StopEffectSound(EffectSoundId slot) {
  EffectSound* s = SlotAt(static_cast<int>(slot));
  if (s == nullptr || s->clip == 0 || !s->loaded) return 0;
  if (!s->loopActive) return 1;
  s->playState = 0;
  if (SoundOn()) {
    SoundClipStop(s->clip);
    SoundClipReset(s->clip);
  }
  s->loopActive = 0;
  return 1;
}

int SilenceEffectSounds() {
  for (EffectSound& s : g_set.slots) {
    if (s.clip == 0 || !s.loaded || s.playState <= 0) continue;
    if (s.playState == 1) s.interruptedOnce = SoundClipIsPlaying(s.clip);
    SoundClipStop(s.clip);
  }
  return 1;
}

int ResumeEffectSounds() {
  for (EffectSound& s : g_set.slots) {
    if (s.clip == 0 || !s.loaded) continue;
    if (s.playState == 2) {
      SoundClipPlay(s.clip, 0, kSoundPlayLooping);
    } else if (s.playState == 1 && s.interruptedOnce) {
      // Only a one-shot cut off by the silence plays its rest; one that had
      // finished (or was started while silent) stays quiet.
      SoundClipPlay(s.clip, 0, 0);
    }
    s.interruptedOnce = 0;
  }
  return 1;
}

void SwitchEffectSounds(int on) {
  if (on)
    ResumeEffectSounds();
  else
    SilenceEffectSounds();
}

EffectSound* EffectSoundSlot(EffectSoundId slot) { return SlotAt(static_cast<int>(slot)); }
int EffectSoundDeviceOpen() { return g_set.device != 0; }
SoundHandle EffectSoundListener() { return g_set.listener; }
