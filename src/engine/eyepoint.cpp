#include "engine/eyepoint.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/head_effects.h"
#include "engine/head_offsets.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "engine/view_math.h"
#include "host/host_layout.h"
#include "host/host_records.h"
#include "host/host_vars.h"
#include "host/platform_host.h"
#include "math/magnitude.h"
#include "math/saturate.h"
#include "math/units.h"
#include "math/vec3.h"

namespace {

const double kWalkSpeed = 1.0;       // eye units per second
const double kHeadTurnSpeed = 35.0;  // degrees per second
const double kTurnScale = 65536.0;
const double kDirectionStep = 45.0;

// Refreshed in this order at each update of a cockpit or spot view.
const HostVarSlot kEyepointVars[] = {
    kVarPitch,       kVarBank,     kVarHeading,         kVarGroundContact,  kVarSpeed,
    kVarBuffetSource, kVarAltitude, kVarGroundElevation, kVarBodyVelocityZ, kVarOverspeed,
};

double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// Angles in 1/65536 turn keep the low 16 bits of the truncated value; fmod
// by a whole turn is exact and keeps those bits for any finite angle.
uint16_t ToTurn16(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<uint16_t>(static_cast<int32_t>(std::fmod(v, kTurnScale)));
}

double SignedTurn16(uint16_t v) { return v >= 0x8000u ? static_cast<double>(v) - 65536.0 : v; }

// A step of half a turn or more passes the target along the shorter arc
// whatever the folded difference says afterwards (after a long pause it may
// point anywhere): land on the target instead.
void SmoothAngle(double& value, double target, double rate, double step) {
  if (value != target && rate * step >= 180.0 && AngleDifference(target, value) != 0.0) {
    value = target;
    return;
  }
  ApproachAngle(value, target, rate, step);
}

// A host matrix that is not a number must not poison the head orientation.
double HostTurn(double a, double b) { return FiniteOrZero(AngleDifference(a, b)); }

void WalkEye(ViewEngine* e, double x, double y, double z) {
  Vec3 v = {x, y, z};
  RotateY(v, e->cockpit.look.y * kDegToRad);
  e->cockpit.eye.x += v.x;
  e->cockpit.eye.y += v.y;
  e->cockpit.eye.z += v.z;
}

int WalksEye(const ViewEngine& e) {
  return e.move.moveForward || e.move.moveBackward || e.move.stepRight || e.move.stepLeft || e.move.moveUp ||
         e.move.moveDown;
}

// The host's eye field holds eye x 256 - base in 16 bits: the walk stops
// where it would leave that range, so the eye kept (and saved in presets)
// is the one on screen, within 256 units either way, and walking back
// moves it at once.
void KeepWalkedEyeInHostField(CockpitView* c, const int16_t base[3]) {
  double* const axes[3] = {&c->eye.x, &c->eye.y, &c->eye.z};
  for (int i = 0; i < 3; ++i) {
    const double low = (INT16_MIN + base[i]) / kHostViewLengthScale;
    const double high = (INT16_MAX + base[i]) / kHostViewLengthScale;
    if (*axes[i] < low) *axes[i] = low;
    if (*axes[i] > high) *axes[i] = high;
  }
  c->eyeTarget = c->eye;
}

// Returns 0 when a movement flag took this update over from the host.
int WalkCockpit(ViewEngine* e, int checkHost, double d) {
  const int* const flags[] = {&e->move.moveForward, &e->move.moveBackward, &e->move.stepRight, &e->move.stepLeft,
                              &e->move.headRight,   &e->move.headLeft,     &e->move.headUp,    &e->move.headDown,
                              &e->move.moveUp,      &e->move.moveDown};
  const double walk = d * kWalkSpeed;
  const double turn = kHeadTurnSpeed * d;
  for (int i = 0; i < 10; ++i) {
    if (!*flags[i]) continue;
    checkHost = 0;
    switch (i) {
      case 0: WalkEye(e, 0.0, 0.0, walk); break;
      case 1: WalkEye(e, 0.0, 0.0, -walk); break;
      case 2: WalkEye(e, walk, 0.0, 0.0); break;
      case 3: WalkEye(e, -walk, 0.0, 0.0); break;
      case 4: e->cockpit.look.y += turn; break;
      case 5: e->cockpit.look.y -= turn; break;
      case 6: e->cockpit.look.x -= turn; break;
      case 7: e->cockpit.look.x += turn; break;
      case 8: e->cockpit.eye.y += walk; break;
      case 9: e->cockpit.eye.y -= walk; break;
    }
    // No running transition pulls the eye back.
    e->cockpit.eyeTarget = e->cockpit.eye;
    e->cockpit.lookTarget = e->cockpit.look;
  }
  return checkHost;
}

int HostChangedView(const HostView& mine, const HostView& host) {
  if (mine.viewType != host.viewType) return 1;
  for (int i = 0; i < 3; ++i)
    if (mine.eyeAdjust[i] != host.eyeAdjust[i]) return 1;
  if (mine.cockpitZoom != host.cockpitZoom) return 1;
  for (int i = 0; i < 9; ++i)
    if (mine.rotation[kHostRotationCells[i]] != host.rotation[kHostRotationCells[i]]) return 1;
  return mine.spotHeading != host.spotHeading || mine.spotDistance != host.spotDistance ||
         mine.spotHeight != host.spotHeight || mine.spotZoom != host.spotZoom || mine.byte45 != host.byte45 ||
         mine.byte44 != host.byte44;
}

int EyeOffsetWritten(const ViewEngine* e) {
  const Vec3& w = e->cockpit.eyeOffsetWritten;
  return w.x != 0.0 || w.y != 0.0 || w.z != 0.0;
}

// The host's eye fields differ from what was written (or the record does).
int HostChangedEye(const ViewEngine* e, const HostView& host, HostAddress view) {
  const HostView& mine = e->viewCopy;
  if (mine.viewType != host.viewType || e->viewCopyAddress != view) return 1;
  for (int i = 0; i < 3; ++i)
    if (mine.eyeAdjust[i] != host.eyeAdjust[i] || mine.eyeBase[i] != host.eyeBase[i]) return 1;
  return 0;
}

// positional: eye offsets are added. The eye is then read back only when the
// host moved it itself, less the offsets written, so that neither the
// offsets nor the fields' rounding creep into the engine's own eye.
void TakeOverHostView(ViewEngine* e, const HostView& host, HostAddress view, int positional) {
  const int readEye = !positional || HostChangedEye(e, host, view);
  std::memcpy(&e->viewCopy, &host, sizeof(HostView));
  e->viewCopyAddress = view;

  float rows[9];
  for (int i = 0; i < 9; ++i) rows[i] = host.rotation[kHostRotationCells[i]];
  HeadAngles a = MatrixToHeadAngles(rows);
  a.heading += kDirectionStep * host.directionStep;

  if (!positional) {
    e->cockpit.eye.x = (host.eyeAdjust[0] + host.eyeBase[0]) / kHostViewLengthScale;
    e->cockpit.eye.y = (host.eyeAdjust[1] + host.eyeBase[1]) / kHostViewLengthScale;
    e->cockpit.eye.z = (host.eyeAdjust[2] + host.eyeBase[2]) / kHostViewLengthScale;
  } else if (readEye) {
    e->cockpit.eye.x = (host.eyeAdjust[0] + host.eyeBase[0]) / kHostViewLengthScale - e->cockpit.eyeOffsetWritten.x;
    e->cockpit.eye.y = (host.eyeAdjust[1] + host.eyeBase[1]) / kHostViewLengthScale - e->cockpit.eyeOffsetWritten.y;
    e->cockpit.eye.z = (host.eyeAdjust[2] + host.eyeBase[2]) / kHostViewLengthScale - e->cockpit.eyeOffsetWritten.z;
  }

  // The host's change since the last write, measured against what was
  // written, offsets included: the offsets stay on top and are not taken
  // into the head orientation. The host reads no bank.
  e->cockpit.look.x += HostTurn(a.pitch, e->cockpit.lookWritten.x + e->cockpit.lookOffsetWritten.x);
  e->cockpit.look.y += HostTurn(a.heading, e->cockpit.lookWritten.y + e->cockpit.lookOffsetWritten.y);
  e->cockpit.look.z += HostTurn(0.0, e->cockpit.lookWritten.z);

  e->cockpit.zoom = host.cockpitZoom / kHostViewZoomScale;

  e->cockpit.eyeTarget = e->cockpit.eye;
  e->cockpit.lookTarget = e->cockpit.look;
  e->cockpit.zoomTarget = e->cockpit.zoom;

  e->spot.spotLook[1] = SignedTurn16(host.spotHeading) / kTurnScale * 360.0;
  e->spot.spotZoom = host.spotZoom / kHostViewZoomScale;
  const Vec3 origin = {0.0, 0.0, 0.0};
  const Vec3 q = {0.0, host.spotHeight / kHostViewLengthScale, host.spotDistance / kHostViewLengthScale};
  e->spot.spotLook[0] = LevelPitchTo(origin, q) * kRadToDeg;
  e->spot.spotDistance = Length(q);
}

}  // namespace

int UpdateEyepoint(ViewEngine* engine, int checkHost) {
  ViewEngine* e = engine;
  const HostAddress view = FindActiveView(e);
  if (view == 0) return 0;

  int32_t type = 0;
  HostRead(view + offsetof(HostView, viewType), &type, sizeof type);
  e->viewType = type;
  if (type == kViewTypePanel || type == kViewTypeCockpit) e->inCockpit = 1;
  if (type != kViewTypeCockpit && type != kViewTypeSpot) return 0;

  for (HostVarSlot slot : kEyepointVars) RefreshHostVar(slot);
  const double h = HostVarValue(kVarAltitude) * kFeetPerMetre -
                   (HostVarValue(kVarGroundElevation) / kHostElevationScale) * kFeetPerMetre;

  e->effects.forwardSpeedNow = HostVarValue(kVarBodyVelocityZ) * kMetresPerFoot;
  if (HostVarValue(kVarOverspeed) == 0.0) {
    e->effects.overspeedReference = 0.0;
  } else if (e->effects.overspeedReference == 0.0) {
    // The speed at which the indication came on.
    e->effects.overspeedReference = e->effects.forwardSpeedNow;
  }

  const double d = ElapsedStep(e->frameDt);
  checkHost = WalkCockpit(e, checkHost, d);

  HostView host;
  if (!HostRead(view, &host, sizeof host)) return 0;
  if (WalksEye(*e)) KeepWalkedEyeInHostField(&e->cockpit, host.eyeBase);
  // A copy of another record or another kind of view is never written over
  // this one, not even while a Pilot command or mouse look leaves the host
  // unchecked: the host switched views, and the cockpit would become the
  // spot view for good, or another cockpit record would get this one's
  // fields (the host's own pointer at +0x118 among them).
  const int changed = (checkHost && HostChangedView(e->viewCopy, host)) || e->viewCopy.viewType != host.viewType ||
                      e->viewCopyAddress != view;

  const double step = 2.0 * d;
  ApproachVector(e->cockpit.eye, e->cockpit.eyeTarget, e->cockpit.eyeRate, step);
  SmoothAngle(e->cockpit.look.x, e->cockpit.lookTarget.x, e->cockpit.lookRate.x, step);
  SmoothAngle(e->cockpit.look.y, e->cockpit.lookTarget.y, e->cockpit.lookRate.y, step);
  SmoothAngle(e->cockpit.look.z, e->cockpit.lookTarget.z, e->cockpit.lookRate.z, step);
  ApproachValue(e->cockpit.zoom, e->cockpit.zoomTarget, e->cockpit.zoomRate, step);

  HeadEffectInputs in;
  in.groundContact = HostVarValue(kVarGroundContact);
  in.overspeed = HostVarValue(kVarOverspeed);
  in.pitch = HostVarValue(kVarPitch);
  in.bank = HostVarValue(kVarBank);
  in.heading = HostVarValue(kVarHeading);
  in.buffetSource = HostVarValue(kVarBuffetSource);
  in.speed = HostVarValue(kVarSpeed);
  ApplyHeadEffects(e, in, h);

  AddedHeadOffsets added;
  const int adding = SumAddedHeadOffsets(e, type, &added);
  // Mouse look, the wheel, a preset (all update unchecked), a Pilot command
  // or the host's own view change: the pilot is looking around.
  if (adding && (!checkHost || changed)) NotePilotMovedView(e);

  // With the mouse off in the spot view the engine only mirrors the host.
  if (changed || (type == kViewTypeSpot && !e->input.useMouseInSpot))
    TakeOverHostView(e, host, view, adding || EyeOffsetWritten(e));

  Vec3 offsets = {e->effects.latencyOffset.x + e->effects.turbOffset.x + e->effects.overspeedOffset.x,
                  e->effects.latencyOffset.y + e->effects.turbOffset.y + e->effects.overspeedOffset.y,
                  e->effects.latencyOffset.z + e->effects.turbOffset.z + e->effects.overspeedOffset.z};
  Vec3 eye = e->cockpit.eye;
  if (adding) {
    offsets.x += added.look.x;
    offsets.y += added.look.y;
    offsets.z += added.look.z;
    eye.x += added.eye.x;
    eye.y += added.eye.y;
    eye.z += added.eye.z;
  }
  const double p = FiniteOrZero(e->cockpit.look.x + offsets.x);
  const double hd = FiniteOrZero(e->cockpit.look.y + offsets.y);
  const double b = FiniteOrZero(e->cockpit.look.z + offsets.z);
  const Matrix4 m = MultiplyMatrix(MultiplyMatrix(RotationMatrixY(hd * kDegToRad), RotationMatrixX(p * kDegToRad)),
                                   RotationMatrixZ(b * kDegToRad));

  int16_t adjust[3];
  adjust[0] = SaturatingTruncate16(eye.x * kHostViewLengthScale - host.eyeBase[0]);
  adjust[1] = SaturatingTruncate16(eye.y * kHostViewLengthScale - host.eyeBase[1]);
  adjust[2] = SaturatingTruncate16(eye.z * kHostViewLengthScale - host.eyeBase[2]);

  Vec3 spot = {0.0, 0.0, e->spot.spotDistance};
  RotateX(spot, e->spot.spotLook[0] * kDegToRad);

  HostView& out = e->viewCopy;
  if (type != kViewTypeSpot) {
    out.directionStep = 0;
    for (int i = 0; i < 9; ++i) out.rotation[kHostRotationCells[i]] = m.m[kHostRotationCells[i]];
    for (int i = 0; i < 3; ++i) out.eyeAdjust[i] = adjust[i];
    out.cockpitZoom = SaturatingTruncate16(e->cockpit.zoom * kHostViewZoomScale);
    out.viewHeading = ToTurn16(e->cockpit.look.y / 360.0 * kTurnScale);
  }
  out.hostField28 = host.hostField28;
  if (type == kViewTypeSpot && e->input.useMouseInSpot) {
    out.spotHeading = ToTurn16((e->spot.spotLook[1] + e->spot.spotTurbOffset.x) / 360.0 * kTurnScale);
    out.spotZoom = SaturatingTruncate16(e->spot.spotZoom * kHostViewZoomScale);
    out.spotDistance = SaturatingTruncate32(Abs(spot.z) * kHostViewLengthScale);
    out.spotHeight = SaturatingTruncate32((spot.y + e->spot.spotTurbOffset.y) * kHostViewLengthScale);
  }
  HostWrite(view, &e->viewCopy, sizeof(HostView));

  e->effects.attitudeDelta.x = e->effects.attitude.x - e->effects.attitudePrev.x;
  e->effects.attitudeDelta.y = e->effects.attitude.y - e->effects.attitudePrev.y;
  e->effects.attitudeDelta.z = e->effects.attitude.z - e->effects.attitudePrev.z;
  e->cockpit.lookWritten = e->cockpit.look;
  const Vec3 none = {0.0, 0.0, 0.0};
  e->cockpit.lookOffsetWritten = type != kViewTypeSpot ? offsets : none;
  e->cockpit.eyeOffsetWritten = adding ? added.eye : none;
  e->effects.attitudePrev = e->effects.attitude;
  return 1;
}

void StartViewTransition(ViewEngine* engine) {
  ViewEngine* e = engine;
  e->cockpit.look.x = NormalizeDegrees(e->cockpit.look.x);
  e->cockpit.look.y = NormalizeDegrees(e->cockpit.look.y);
  e->cockpit.look.z = NormalizeDegrees(e->cockpit.look.z);
  e->cockpit.lookTarget.x = NormalizeDegrees(e->cockpit.lookTarget.x);
  e->cockpit.lookTarget.y = NormalizeDegrees(e->cockpit.lookTarget.y);
  e->cockpit.lookTarget.z = NormalizeDegrees(e->cockpit.lookTarget.z);

  // Every component covers its distance in the same 0.5 s.
  e->cockpit.eyeRate.x = Abs(e->cockpit.eyeTarget.x - e->cockpit.eye.x);
  e->cockpit.eyeRate.y = Abs(e->cockpit.eyeTarget.y - e->cockpit.eye.y);
  e->cockpit.eyeRate.z = Abs(e->cockpit.eyeTarget.z - e->cockpit.eye.z);
  e->cockpit.lookRate.x = Abs(AngleDifference(e->cockpit.lookTarget.x, e->cockpit.look.x));
  e->cockpit.lookRate.y = Abs(AngleDifference(e->cockpit.lookTarget.y, e->cockpit.look.y));
  e->cockpit.lookRate.z = Abs(AngleDifference(e->cockpit.lookTarget.z, e->cockpit.look.z));
  e->cockpit.zoomRate = Abs(e->cockpit.zoomTarget - e->cockpit.zoom);

  UpdateEyepoint(e, 0);
}
