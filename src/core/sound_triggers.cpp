#include "core/sound_triggers.h"

#include <cmath>

#include "core/module_state.h"
#include "host/host_vars.h"
#include "math/clamp.h"
#include "math/magnitude.h"
#include "math/random.h"
#include "sound/effect_sound_set.h"

namespace {

const double kLightWindFrom = 4.0;
const double kStrongWindFrom = 10.0;
const double kStressBuffetLevel = 0.1;
const double kGroundNoiseFromSpeed = 5.0;  // m/s
const double kGroundNoiseSpan = 13.0;      // m/s from silence to full level
const double kOverspeedFactor = 1.2;
const double kScreechBelowG = 0.0;
const double kScreechAboveG = 1.8;
const double kKnockRate = 10.0;  // degrees per second
// The touchdown thump's level at full strength: louder with a harder
// landing over the whole range (0.6 and above would all play alike).
const double kThumpLevel = 0.6;


void StartLooping(EffectSoundId slot, double level) {
  EffectSoundSlot(slot)->Level = level;
  StartEffectSound(slot, 1);
}

void StartEither(EffectSoundId odd, EffectSoundId even) { StartEffectSound(NextRandom() % 2 ? odd : even, 0); }

int AttitudeRateAbove(const Vec3& delta, double frameDt, double rate) {
  return Abs(delta.x) / frameDt > rate || Abs(delta.y) / frameDt > rate ||
         Abs(delta.z) / frameDt > rate;
}

}  // namespace

void RunSoundStep() {
  ModuleState& m = Module();
  const Settings& s = m.settings;
  const ViewEngine& e = m.engine;
  const double wind = HostVarValue(kVarWindLevel);
  const double speed = m.aircraft.velocityZ;
  const int cockpitView = e.viewType == kViewTypeCockpit;

  // Its level before the update that applies the levels.
  const int thump = cockpitView && s.TouchdownSoundOn && e.motion.thumpPending;
  if (thump && EffectSoundSlot(EffectSoundId::Touchdown))
    EffectSoundSlot(EffectSoundId::Touchdown)->Level = kThumpLevel * e.motion.thumpStrength;

  UpdateEffectSounds();
  if (cockpitView && s.TouchdownSoundOn && e.motion.settings.on) LoadAddedEffectSound(EffectSoundId::Touchdown);
  if (thump) StartEffectSound(EffectSoundId::Touchdown, 0);

  const MovementRequests& move = e.move;
  if (s.ExternalPilotView && (move.moveForward || move.moveBackward || move.stepRight || move.stepLeft)) {
    if (e.walker.running) {
      StartEffectSound(EffectSoundId::Run, 1);
      StopEffectSound(EffectSoundId::Walk);
    } else {
      StartEffectSound(EffectSoundId::Walk, 1);
      StopEffectSound(EffectSoundId::Run);
    }
  } else {
    StopEffectSound(EffectSoundId::Walk);
    StopEffectSound(EffectSoundId::Run);
  }

  if (e.inCockpit == 0 && wind >= kLightWindFrom && wind < kStrongWindFrom)
    StartLooping(EffectSoundId::WindLow, ClampRange(wind / 10.0, 0.0, 1.0));
  else
    StopEffectSound(EffectSoundId::WindLow);

  if (e.inCockpit == 0 && wind >= kStrongWindFrom)
    StartLooping(EffectSoundId::WindHigh, ClampRange(wind / 10.0, 0.0, 1.0));
  else
    StopEffectSound(EffectSoundId::WindHigh);

  if (cockpitView && e.effects.buffetLevel > kStressBuffetLevel)
    StartEffectSound(EffectSoundId::Stress, 1);
  else
    StopEffectSound(EffectSoundId::Stress);

  if (cockpitView && s.GroundTurbOn && s.GroundTurbSoundOn && HostVarValue(kVarGroundContact) != 0.0 &&
      speed > kGroundNoiseFromSpeed)
    StartLooping(EffectSoundId::GroundNoise, ClampRange((speed - kGroundNoiseFromSpeed) / kGroundNoiseSpan, 0.0, 1.0));
  else
    StopEffectSound(EffectSoundId::GroundNoise);

  if (cockpitView && s.ViewTurbOn && HostVarValue(kVarOverspeed) != 0.0 &&
      kOverspeedFactor * e.effects.overspeedReference < speed)
    StartEffectSound(EffectSoundId::OverspeedNoise, 1);
  else
    StopEffectSound(EffectSoundId::OverspeedNoise);

  const int effectSounds = cockpitView && s.ViewTurbOn && s.ViewTurbSoundOn;
  const double g = m.aircraft.loadFactor;
  if (effectSounds && (g < kScreechBelowG || g > kScreechAboveG))
    StartEither(EffectSoundId::Screech1, EffectSoundId::Screech2);

  if (effectSounds && AttitudeRateAbove(e.effects.attitudeDelta, e.frameDt, kKnockRate))
    StartEither(EffectSoundId::Turbulence1, EffectSoundId::Turbulence2);
}

void SilenceLoopingSounds() {
  const EffectSoundId looping[] = {EffectSoundId::Walk,       EffectSoundId::Run,         EffectSoundId::WindLow,
                                   EffectSoundId::WindHigh,   EffectSoundId::Stress,      EffectSoundId::GroundNoise,
                                   EffectSoundId::OverspeedNoise};
  for (EffectSoundId slot : looping) StopEffectSound(slot);
}
