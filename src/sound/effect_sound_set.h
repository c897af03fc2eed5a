// The set of effect sounds: one sound device, its 3D listener and a fixed
// table of slots, each holding one clip loaded from the module's sound folder.
// Loudness is the distance of the slot's buffer straight ahead of the
// listener, which grows as the slot's Level falls.
#pragma once
#include <cstdint>

#include "host/platform_sound.h"
#include "host/platform_window.h"

struct Settings;

enum class EffectSoundId : int {
  None,
  WindLow,
  WindHigh,
  Stress,
  Walk,
  Run,
  Crouch,
  GroundNoise,
  OverspeedNoise,
  Screech1,
  Screech2,
  Turbulence1,
  Turbulence2,
  // Added after the 13 slots: the motion effects' touchdown thump.
  Touchdown,
};
const int kBaseEffectSoundCount = 13;
const int kEffectSoundCount = 14;

struct EffectSound {
  int loaded;      // the clip has been created and set up
  int playState;   // 0 not started or stopped, 1 started once, 2 started looping
  int loopActive;  // a looping start is in effect
  double Level;    // 0..1; 1.0 after loading
  SoundHandle clip;
  SoundHandle buffer3D;  // 0 when the buffer offers no 3D interface
  Sound3DParams params3D;
  // A one-shot sound that was still sounding when the sound was switched
  // off; only such a one is played again when it is switched back on.
  int interruptedOnce;
  // A looping sound whose play again failed (its buffer lost, the device
  // still away), and when: it is tried again a second later.
  int loopPlayFailed;
  uint32_t loopPlayFailedMs;
};

// What the set reads of the module: the settings (SoundOn), the simulator's
// folder and main window. The pointers stay valid for the module's life.
struct EffectSoundContext {
  const Settings* settings;
  const char* hostRootDir;
  const WindowHandle* mainWindow;
};

// Forgets the set (device, listener, slots) and binds it to the module.
void ResetEffectSounds(const EffectSoundContext& context);

// The file of a slot ("" for slot 0 and out of range).
const char* EffectSoundFile(EffectSoundId slot);

// First in every sound step: creates the set on its first call (a failed
// device creation is tried again at most once a second), then applies every
// slot's Level and commits the listener; a looping sound that has stopped
// although it is still started (its buffer was lost) is played again, after
// a failed try of that slot not before a second has passed. Always 1.
int UpdateEffectSounds();
// Loads one file into a slot; 1 if loaded.
int LoadEffectSound(EffectSoundId slot, const char* fileName);
// A slot added after the 13 loads only when its feature first wants it, once
// the device exists, and is tried once: 1 when it is loaded.
int LoadAddedEffectSound(EffectSoundId slot);
// 0 when the slot has no loaded clip, else 1. While SoundOn is 0 they only
// mark the slot and touch no buffer.
int StartEffectSound(EffectSoundId slot, int loop);
int StopEffectSound(EffectSoundId slot);
// After SoundOn has changed: stop the started slots, or play them again.
int SilenceEffectSounds();
int ResumeEffectSounds();
// The menu's "Sound on": resumes when on, silences when off.
void SwitchEffectSounds(int on);

// The slot's record (null out of range), for the triggers and tests.
EffectSound* EffectSoundSlot(EffectSoundId slot);
// 1 once the device exists; the listener handle or 0.
int EffectSoundDeviceOpen();
SoundHandle EffectSoundListener();

// Distance ahead of the listener for a level: 2.2 - 2 x level.
double EffectSoundDistance(double level);
