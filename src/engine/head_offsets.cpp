#include "engine/head_offsets.h"

#include "engine/motion_effects.h"
#include "engine/view_engine.h"
#include "host/host_vars.h"
#include "math/units.h"

namespace {

// The values the frame update refreshed for this frame: no further host reads.
MotionInputs MotionInputsFromHost() {
  MotionInputs in;
  in.loadFactor = HostVarValue(kVarLoadFactor) / kHostLoadFactorScale;
  in.pitch = HostVarValue(kVarPitch);
  in.heading = HostVarValue(kVarHeading);
  in.bank = HostVarValue(kVarBank);
  in.bodyVelocity.x = HostVarValue(kVarBodyVelocityX) * kMetresPerFoot;
  in.bodyVelocity.y = HostVarValue(kVarBodyVelocityY) * kMetresPerFoot;
  in.bodyVelocity.z = HostVarValue(kVarBodyVelocityZ) * kMetresPerFoot;
  in.groundContact = HostVarValue(kVarGroundContact);
  in.altitude = HostVarValue(kVarAltitude);
  return in;
}

}  // namespace

void StepHeadOffsetSources(ViewEngine* e) {
  StepHeadTracker(&e->tracker, e->trackerSettings, e->lastTime, e->frameDt);
  MotionState& m = e->motion;
  if (!MotionEffectsActive(&m)) {
    // Switched on again later, the effects start from the flight as it is then.
    m.primed = 0;
    m.eye = Vec3{0.0, 0.0, 0.0};
    m.look = Vec3{0.0, 0.0, 0.0};
    m.thumpPending = 0;
    return;
  }
  StepMotionEffects(&m, MotionInputsFromHost(), e->frameDt);
}

int SumAddedHeadOffsets(const ViewEngine* e, int viewType, AddedHeadOffsets* out) {
  if (viewType != kViewTypeCockpit) return 0;
  const int motion = MotionEffectsActive(&e->motion);
  // A tracker that adds nothing (none found, or eased back to the centre)
  // leaves the eyepoint exactly as without it.
  const int tracked = e->trackerSettings.on && e->tracker.phase != kTrackerIdle;
  if (!motion && !tracked) return 0;
  out->eye = Vec3{0.0, 0.0, 0.0};
  out->look = Vec3{0.0, 0.0, 0.0};
  if (motion) {
    out->eye = e->motion.eye;
    out->look = e->motion.look;
  }
  if (tracked) {
    const double* t = e->tracker.out;
    out->look.x += t[kHeadPitch];
    out->look.y += t[kHeadHeading];
    out->look.z += t[kHeadBank];
    out->eye.x += t[kHeadEyeX];
    out->eye.y += t[kHeadEyeY];
    out->eye.z += t[kHeadEyeZ];
  }
  return 1;
}

void NotePilotMovedView(ViewEngine* e) {
  if (MotionEffectsActive(&e->motion)) NoteMotionPilotInput(&e->motion);
}
