// The walking pilot takes the active host view over: it saves the record,
// turns it into its own view type and writes the walker's eye into the host
// every frame; when the walk ends the saved record goes back unchanged.
#include "engine/walking_pilot.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/host_access.h"
#include "engine/surface_search.h"
#include "engine/view_engine.h"
#include "engine/view_math.h"
#include "host/host_encoding.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/host_vars.h"
#include "host/platform_host.h"
#include "host/platform_window.h"
#include "math/clamp.h"
#include "math/clamp.h"
#include "math/geodesy.h"
#include "math/magnitude.h"
#include "math/saturate.h"
#include "math/units.h"
#include "math/vec3.h"

namespace {

const double kWalkSpeed = 2.0;       // m/s
const double kDefaultRunSpeed = 5.0;  // m/s, for a RunningSpeed of 0
// A registry text such as 1e300 would carry the walker round the Earth in
// a frame; no pilot runs faster than this.
const double kRunSpeedMax = 1000.0;  // m/s
const double kTurnRate = 90.0;       // degrees per second
const double kHeadPitchRate = 60.0;  // degrees per second
const double kHeadPitchLimit = 60.0;
const double kMinEyeHeight = 1.7;     // m
const double kCrouchEyeHeight = 0.75;  // m
const double kFallSpeed = 10.0;        // m/s
const double kBobAmplitude = 0.03;     // m
const double kBobPhaseRate = 600.0;    // degrees of phase per second
const double kBobMinSpeed = 0.5;       // m/s
const double kStartLeft = 10.0;        // m to the left of the aircraft
const double kStartAhead = 10.0;       // m ahead of it
const double kProbeHeight = 100000.0;  // m above sea level
// The sub-record's fixed-point copies of u and v: 2^30 to one.
const double kSubRecordUnit = 1073741824.0;
// A kept place farther from the aircraft than this (a preset recalled in
// the air) lies where the host has no scenery loaded.
const double kKeptPlaceReach = 5000.0;  // m

void WriteView(HostAddress view, uint32_t offset, const void* in, uint32_t size) { HostWrite(view + offset, in, size); }

void StartWalk(ViewEngine* e, HostAddress view) {
  WalkerState& w = e->walker;
  // Records of the walker's own, so the frame's variables stay as read.
  HostVar vars[4] = {HostVarRecordFor(kVarLatitude), HostVarRecordFor(kVarLongitude), HostVarRecordFor(kVarHeading),
                     HostVarRecordFor(kVarGroundElevation)};
  for (HostVar& v : vars) RefreshHostVarRecord(&v);
  // The walker reads the latitude on the scale of the view's positions.
  const Vec3 aircraft = {vars[0].value / kViewLatitudeUnitsPerDegree, HostLongitudeDegrees(vars[1].value), 0.0};
  const double heading = vars[2].value;

  Vec3 offset = {-kStartLeft, 0.0, kStartAhead};
  RotateY(offset, heading * kDegToRad);
  // Too far from the aircraft, the kept place is dropped: the walk starts
  // beside the aircraft as without a preset.
  if (w.keepWalkerPosition) {
    const Vec3 kept = {w.walkerPosition.x, w.walkerPosition.y, kEarthRadius};
    const Vec3 here = {aircraft.x, aircraft.y, kEarthRadius};
    if (!(Length(GeoToLocalDegrees(kept, here)) <= kKeptPlaceReach)) w.keepWalkerPosition = 0;
  }
  if (!w.keepWalkerPosition) {
    const Vec3 start = LocalToGeoDegrees(aircraft, offset);
    w.walkerPosition.x = start.x;
    w.walkerPosition.y = start.y;
  }
  HostRead(view, &w.savedView, sizeof(HostView));
  w.walkView = view;
  w.walkActive = 1;
  // The record is taken over again as it is now.
  if (w.pendingAddress == view) w.pendingAddress = 0;
  w.groundAltitude = vars[3].value / kHostElevationScale;
  if (!w.keepWalkerPosition) {
    w.walkerPosition.z = w.groundAltitude;
    w.walkerBody = {0.0, heading, 0.0};
    w.walkerHeadPitch = 0.0;
    w.walkerZoom = 1.0;
  }
  w.bob = 0.0;
  w.forwardSpeed = 0.0;
  w.sideSpeed = 0.0;
  w.keepWalkerPosition = 0;
}

double SpeedOf(int plus, int minus, double speed) { return plus ? speed : minus ? -speed : 0.0; }

// The walker's eye into the sub-record the view points at, when it has one.
// Its units are the host's: degrees, the altitude in kilometres, and u and v
// the eye's place as fractions of the world, longitude over 0.75 for a full
// turn and latitude over 0.5 from pole to pole, each also as fixed point.
void FillSubRecord(HostAddress sub, const Vec3& eye) {
  if (sub == 0 || !HostIsReadable(sub, kWalkerSubSize)) return;
  const double u = ((eye.y + 180.0) / 360.0) * 0.75;
  const double v = (1.0 - (eye.x + 90.0) / 180.0) * 0.5;
  const double doubles[3] = {eye.x, eye.y, eye.z / 1000.0};
  HostWrite(sub + kWalkerSubLatitude, doubles, sizeof doubles);
  HostWrite(sub + kWalkerSubU, &u, 8);
  HostWrite(sub + kWalkerSubV, &v, 8);
  const int32_t fixed[2] = {SaturatingTruncate32(u * kSubRecordUnit), SaturatingTruncate32(v * kSubRecordUnit)};
  HostWrite(sub + kWalkerSubUFixed, fixed, sizeof fixed);
}

// The 3D module's view matrix: the walker's orientation with the view's
// vertical scale and the walker's zoom.
void WriteViewMatrix(HostAddress address, const HostView& view, double heading, double pitch, double zoom) {
  if (address == 0) return;
  const Matrix4 g = MultiplyMatrix(RotationMatrixX(-pitch * kDegToRad), RotationMatrixY(-heading * kDegToRad));
  // A view without its second scale integer (0) or a zoom of 0 would put
  // infinities into the host's matrix: such a factor is taken as 1 (for
  // the zoom: zoom 1).
  double vertical = static_cast<double>(view.scaleNumerator) / static_cast<double>(view.scaleDenominator);
  if (!std::isfinite(vertical)) vertical = 1.0;
  double depth = 0.5 / zoom;
  if (!std::isfinite(depth)) depth = 0.5;
  const Matrix4 s = ScaleMatrix({1.0, vertical, depth});
  const Matrix4 m = MultiplyMatrix(s, g);
  HostWrite(address, m.m, sizeof m.m);
}

void StepWalk(ViewEngine* e, HostAddress view) {
  WalkerState& w = e->walker;
  const MovementRequests& move = e->move;
  // A clock that went back moves nothing (see ElapsedStep).
  const double d = ElapsedStep(e->frameDt);

  HostView v = w.savedView;
  v.viewType = kWalkerViewType;
  HostWrite(view, &v, sizeof v);

  double speed = kWalkSpeed;
  if (w.runningSpeed == 0.0) w.runningSpeed = kDefaultRunSpeed;
  if (PlatformShiftDown()) {
    w.running = 1;
    speed = ClampRange(w.runningSpeed, -kRunSpeedMax, kRunSpeedMax);
  } else {
    w.running = 0;
  }
  w.forwardSpeed = SpeedOf(move.moveForward, move.moveBackward, speed);
  w.sideSpeed = SpeedOf(move.stepRight, move.stepLeft, speed);
  if (move.moveUp) {
    w.eyeHeight += speed * d;
  } else if (move.moveDown) {
    w.eyeHeight -= speed * d;
  }
  if (Abs(w.forwardSpeed) > kBobMinSpeed || Abs(w.sideSpeed) > kBobMinSpeed) {
    w.bob = std::sin(e->lastTime * kBobPhaseRate * kDegToRad) * kBobAmplitude;
  } else {
    w.bob = 2.0 * d * w.bob;
  }
  // From half-second frames on the factor above grows the bob: a loading
  // pause or a slow machine would lift the eye off the ground.
  w.bob = ClampRange(w.bob, -kBobAmplitude, kBobAmplitude);
  double& heading = w.walkerBody.y;
  if (move.headRight) {
    heading += kTurnRate * d;
  } else if (move.headLeft) {
    heading -= kTurnRate * d;
  }
  if (move.headUp) {
    w.walkerHeadPitch -= kHeadPitchRate * d;
    if (w.walkerHeadPitch < -kHeadPitchLimit) w.walkerHeadPitch = -kHeadPitchLimit;
  } else if (move.headDown) {
    w.walkerHeadPitch += kHeadPitchRate * d;
    if (w.walkerHeadPitch > kHeadPitchLimit) w.walkerHeadPitch = kHeadPitchLimit;
  }

  Vec3 next = w.walkerPosition;
  if (w.forwardSpeed != 0.0 || w.sideSpeed != 0.0) {
    Vec3 step = {w.sideSpeed * d, 0.0, w.forwardSpeed * d};
    RotateY(step, heading * kDegToRad);
    next = LocalToGeoDegrees(w.walkerPosition, step);
  }

  SurfaceProbe probe = {{next.x, next.y, 0.0}, {0.0, kProbeHeight, 0.0}, {0.0, -1.0, 0.0}, kNoSurfaceHit};
  FindWalkerSurface(e, &probe);
  const double surface = probe.best < kNoSurfaceHit ? kProbeHeight - probe.best : w.groundAltitude;

  w.walkerPosition.x = next.x;
  w.walkerPosition.y = next.y;
  if (w.walkerPosition.z <= surface) {
    w.walkerPosition.z = surface;  // lifted at once
  } else {
    w.walkerPosition.z -= kFallSpeed * d;
    if (w.walkerPosition.z < surface) w.walkerPosition.z = surface;
  }

  const Vec3 eye = {w.walkerPosition.x, w.walkerPosition.y,
                    w.walkerPosition.z + w.bob + (move.crouch ? kCrouchEyeHeight : w.eyeHeight)};
  EncodeHostPosition(eye.x, eye.y, eye.z, e->host.walkerPositionAddress);
  EncodeHostAngles(w.walkerBody.x, heading, w.walkerBody.z, e->host.walkerOrientationAddress);
  EncodeHostPosition(eye.x, eye.y, eye.z, view + offsetof(HostView, position));
  EncodeHostPosition(eye.x, eye.y, eye.z, view + offsetof(HostView, positionCopy));

  // A tracked head turns the walker's view, never his walking direction;
  // his head pitch stays within its limits.
  double viewHeading = heading;
  double viewPitch = w.walkerHeadPitch;
  if (e->trackerSettings.on) {
    viewHeading += e->tracker.out[kHeadHeading];
    viewPitch = ClampRange(viewPitch + e->tracker.out[kHeadPitch], -kHeadPitchLimit, kHeadPitchLimit);
  }
  const Matrix4 r = MultiplyMatrix(RotationMatrixX(viewPitch * kDegToRad), RotationMatrixY(viewHeading * kDegToRad));
  const int32_t noStep = 0;
  WriteView(view, offsetof(HostView, directionStep), &noStep, 4);
  for (int i = 0; i < 9; ++i) {
    const uint32_t index = static_cast<uint32_t>(kHostRotationCells[i]);
    WriteView(view, offsetof(HostView, rotation) + 4 * index, &r.m[index], 4);
  }
  // The walker's zoom reaches the host through the view matrix below; this
  // field gets zoom / 64 (not x 64), which truncates to 0 for every zoom the
  // wheel allows (0.25 to 16), as the walker's view has always been written.
  const int16_t spotZoom = SaturatingTruncate16(w.walkerZoom / kHostViewZoomScale);
  WriteView(view, offsetof(HostView, spotZoom), &spotZoom, 2);
  FillSubRecord(v.subRecord, eye);
  WriteViewMatrix(e->host.viewMatrixAddress, v, viewHeading, viewPitch, w.walkerZoom);
}

// 1 when the record at view is shown by a window and reads the walker's type.
int ShownAsWalker(const ViewEngine* e, HostAddress view) {
  if (!ViewShownByWindow(e, view) || !HostIsReadable(view, sizeof(HostView))) return 0;
  return HostReadI32(view + offsetof(HostView, viewType)) == kWalkerViewType;
}

// The saved record goes back into the walk's own record: at once when that
// is the active one (whatever the host did to it) or is still shown as the
// walker's, else the next time it is active as the walker's. No other
// record is written.
void EndWalk(ViewEngine* e, HostAddress active) {
  WalkerState& w = e->walker;
  if (w.walkView == active || ShownAsWalker(e, w.walkView)) {
    HostWrite(w.walkView, &w.savedView, sizeof(HostView));
  } else {
    w.pendingView = w.savedView;
    w.pendingAddress = w.walkView;
  }
  w.walkActive = 0;
  w.walkView = 0;
}

}  // namespace

int UpdateWalkingPilot(ViewEngine* engine) {
  const HostAddress view = FindActiveView(engine);
  if (view == 0) return 0;
  WalkerState& w = engine->walker;
  if (!(w.eyeHeight >= kMinEyeHeight)) w.eyeHeight = kMinEyeHeight;
  if (w.pendingAddress == view && HostReadI32(view + offsetof(HostView, viewType)) == kWalkerViewType) {
    HostWrite(view, &w.pendingView, sizeof(HostView));
    w.pendingAddress = 0;
  }
  if (w.walkActive && view != w.walkView) {
    // The host shows another record: the walk ends and starts in no other.
    EndWalk(engine, view);
    w.walkRequested = 0;
    w.walkEndedByHost = 1;
    return 1;
  }
  if (!w.walkRequested) {
    if (w.walkActive) EndWalk(engine, view);
    return 1;
  }
  if (!w.walkActive) StartWalk(engine, view);
  StepWalk(engine, view);
  return 1;
}

int EndWalkingPilot(ViewEngine* engine) {
  if (!engine->walker.walkActive) return 0;
  RefreshHostModules(engine);
  EndWalk(engine, FindActiveView(engine));
  return 1;
}
