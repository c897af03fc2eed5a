#include "engine/head_tracker.h"

#include <cmath>
#include <cstring>

#include "host/platform_tracker.h"
#include "math/clamp.h"
#include "math/magnitude.h"
#include "math/units.h"

const char kFreeTrackMemoryName[] = "FT_SharedMem";

// Engine axes from the memory's: its yaw, pitch and roll turn left, up and
// left, its x, y and z point left, up and back.
const TrackerAxisMap kTrackerAxisMap[kHeadAxes] = {
    {1, -kRadToDeg},  // pitch, positive down   <- pitch, radians, positive up
    {0, -kRadToDeg},  // heading, positive right <- yaw, radians, positive left
    {2, -kRadToDeg},  // bank, positive right    <- roll, radians, positive left
    {3, -0.001},      // eye x, m, right         <- x, mm, left
    {4, 0.001},       // eye y, m, up            <- y, mm, up
    {5, -0.001},      // eye z, m, forward       <- z, mm, back
};

namespace {

const double kFrameTimeCap = 0.1;     // s: a long pause is one capped step
const double kLookAgainAfter = 1.0;   // s between tries to find the memory
const double kLostAfter = 0.5;        // s of a still counter
const double kEaseOutTime = 1.0;      // s from the last pose to the centre
const double kEaseInTime = 0.3;       // s from where the view is to the pose
const double kMaxTurnStep = 3.0;      // degrees a frame while easing
const double kMaxEyeStep = 0.005;     // m a frame while easing
const double kMaxRotation = kPi;      // radians: beyond what a head turns
const double kMaxTranslation = 1000;  // mm: beyond what a head leans
const double kMaxGain = 4.0;
const double kMaxBox = 1.0;
// Slow auto-centre, the trackers' own figures in their units (degrees and
// centimetres): 0.06 a second, outside a dead zone of 1.0.
const double kAutoCentreRate[kHeadAxes] = {0.06, 0.06, 0.06, 0.0006, 0.0006, 0.0006};
const double kAutoCentreDeadZone[kHeadAxes] = {1.0, 1.0, 1.0, 0.01, 0.01, 0.01};

int Finite(double v) { return std::isfinite(v) ? 1 : 0; }

int Plausible(const TrackerSample& s) {
  const double r[3] = {s.yaw, s.pitch, s.roll};
  const double m[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i) {
    // A float's 180 degrees is a hair above the double's pi.
    if (!Finite(r[i]) || Abs(r[i]) > kMaxRotation + 1e-6) return 0;
    if (!Finite(m[i]) || Abs(m[i]) > kMaxTranslation) return 0;
  }
  return 1;
}

double FoldDegrees(double a) {
  while (a > 180.0) a -= 360.0;
  while (a < -180.0) a += 360.0;
  return a;
}

void Zero(double v[kHeadAxes]) {
  for (int i = 0; i < kHeadAxes; ++i) v[i] = 0.0;
}

void Copy(double to[kHeadAxes], const double from[kHeadAxes]) {
  for (int i = 0; i < kHeadAxes; ++i) to[i] = from[i];
}

int Equal(const double a[kHeadAxes], const double b[kHeadAxes]) {
  for (int i = 0; i < kHeadAxes; ++i)
    if (a[i] != b[i]) return 0;
  return 1;
}

// Finds the memory (at most once a second) and reads it.
void ConnectAndRead(HeadTrackerState* t, double now, double elapsed) {
  if (!t->open) {
    if (t->looked && now >= t->lastLook && now - t->lastLook < kLookAgainAfter) return;
    t->looked = 1;
    t->lastLook = now;
    if (!PlatformTrackerMemoryOpen(kFreeTrackMemoryName, sizeof(FreeTrackMemory))) return;
    t->open = 1;
    t->haveCounter = 0;
    t->havePose = 0;
    t->stillFor = 0.0;
  }
  uint32_t counter = 0;
  TrackerSample sample;
  const int r = ReadTrackerMemory(t->counter, t->haveCounter, &counter, &sample);
  if (r == kTrackerReadFailed) {
    PlatformTrackerMemoryClose();
    t->open = 0;
    t->havePose = 0;
    t->lastLook = now;
    return;
  }
  if (r == kTrackerUnchanged) {
    t->stillFor += elapsed;
    return;
  }
  t->stillFor = 0.0;  // the count moves: the tracker is there
  if (r == kTrackerTorn) return;  // the next frame reads it whole
  t->counter = counter;
  t->haveCounter = 1;
  if (r == kTrackerNewPose) {
    MapTrackerSample(sample, t->raw);
    t->havePose = 1;
  }
}

// The centre follows a pose held off it, slowly, up to the dead zone's edge.
void AutoCentre(HeadTrackerState* t, double d) {
  for (int i = 0; i < kHeadAxes; ++i) {
    const double off = i < kHeadEyeX ? FoldDegrees(t->raw[i] - t->centre[i]) : t->raw[i] - t->centre[i];
    const double excess = Abs(off) - kAutoCentreDeadZone[i];
    if (excess <= 0.0) continue;
    const double step = std::fmin(kAutoCentreRate[i] * d, excess);
    t->centre[i] += off > 0.0 ? step : -step;
  }
}

void Tracked(const HeadTrackerState* t, const HeadTrackerSettings& s, double out[kHeadAxes]) {
  for (int i = 0; i < kHeadAxes; ++i) {
    const double gain = ClampRange(s.gain[i], 0.0, kMaxGain);
    if (i < kHeadEyeX) {
      out[i] = FoldDegrees(t->raw[i] - t->centre[i]) * gain;
    } else {
      const double box = ClampRange(s.box[i - kHeadEyeX], 0.0, kMaxBox);
      out[i] = ClampRange((t->raw[i] - t->centre[i]) * gain, -box, box);
    }
  }
}

void BeginEase(HeadTrackerState* t, int phase) {
  t->phase = phase;
  t->easeTime = 0.0;
  Copy(t->easeStart, t->out);
}

// Moves out towards desired, at most one frame's turn and eye travel.
void StepCapped(double out[kHeadAxes], const double desired[kHeadAxes]) {
  double turn = 0.0;
  for (int i = kHeadPitch; i <= kHeadBank; ++i) turn = std::fmax(turn, Abs(desired[i] - out[i]));
  if (turn <= kMaxTurnStep) {
    for (int i = kHeadPitch; i <= kHeadBank; ++i) out[i] = desired[i];
  } else {
    const double k = kMaxTurnStep / turn;
    for (int i = kHeadPitch; i <= kHeadBank; ++i) out[i] += (desired[i] - out[i]) * k;
  }
  const double dx = desired[kHeadEyeX] - out[kHeadEyeX];
  const double dy = desired[kHeadEyeY] - out[kHeadEyeY];
  const double dz = desired[kHeadEyeZ] - out[kHeadEyeZ];
  const double travel = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (travel <= kMaxEyeStep) {
    for (int i = kHeadEyeX; i <= kHeadEyeZ; ++i) out[i] = desired[i];
  } else {
    const double k = kMaxEyeStep / travel;
    out[kHeadEyeX] += dx * k;
    out[kHeadEyeY] += dy * k;
    out[kHeadEyeZ] += dz * k;
  }
}

// One frame of the blend from easeStart to target over duration.
void Ease(HeadTrackerState* t, const double target[kHeadAxes], double duration, double d, int donePhaseAt) {
  t->easeTime += d;
  const double w = std::fmin(1.0, t->easeTime / duration);
  double desired[kHeadAxes];
  for (int i = 0; i < kHeadAxes; ++i) desired[i] = t->easeStart[i] + w * (target[i] - t->easeStart[i]);
  StepCapped(t->out, desired);
  if (w >= 1.0 && Equal(t->out, target)) t->phase = donePhaseAt;
}

}  // namespace

int ReadTrackerMemory(uint32_t lastCounter, int haveLast, uint32_t* counter, TrackerSample* out) {
  uint32_t before = 0;
  uint32_t after = 0;
  float pose[6];
  if (!PlatformTrackerMemoryRead(offsetof(FreeTrackPose, dataId), &before, sizeof before)) return kTrackerReadFailed;
  if (!PlatformTrackerMemoryRead(offsetof(FreeTrackPose, yaw), pose, sizeof pose)) return kTrackerReadFailed;
  if (!PlatformTrackerMemoryRead(offsetof(FreeTrackPose, dataId), &after, sizeof after)) return kTrackerReadFailed;
  *counter = before;
  if (before != after) return kTrackerTorn;
  if (haveLast && before == lastCounter) return kTrackerUnchanged;
  out->yaw = pose[0];
  out->pitch = pose[1];
  out->roll = pose[2];
  out->x = pose[3];
  out->y = pose[4];
  out->z = pose[5];
  return Plausible(*out) ? kTrackerNewPose : kTrackerImplausible;
}

void MapTrackerSample(const TrackerSample& s, double out[kHeadAxes]) {
  const double v[6] = {s.yaw, s.pitch, s.roll, s.x, s.y, s.z};
  for (int i = 0; i < kHeadAxes; ++i) out[i] = v[kTrackerAxisMap[i].trackerValue] * kTrackerAxisMap[i].factor;
}

void DefaultHeadTrackerSettings(HeadTrackerSettings* s) {
  s->on = 0;
  for (int i = 0; i < kHeadAxes; ++i) s->gain[i] = 1.0;
  s->box[0] = 0.3;
  s->box[1] = 0.2;
  s->box[2] = 0.3;
  s->autoCentre = 0;
}

void ResetHeadTracker(HeadTrackerState* t) { std::memset(t, 0, sizeof *t); }

int HeadTrackerFound(const HeadTrackerState* t) { return t->open && t->havePose && t->stillFor <= kLostAfter; }

void StepHeadTracker(HeadTrackerState* t, const HeadTrackerSettings& s, double now, double dt) {
  if (!s.on) {
    if (t->open) PlatformTrackerMemoryClose();
    ResetHeadTracker(t);
    return;
  }
  const double elapsed = Finite(dt) && dt > 0.0 ? dt : 0.0;
  const double d = std::fmin(elapsed, kFrameTimeCap);
  ConnectAndRead(t, Finite(now) ? now : 0.0, elapsed);
  const int found = HeadTrackerFound(t);
  if (found && s.autoCentre && !t->hold) AutoCentre(t, d);

  double target[kHeadAxes];
  Zero(target);
  if (t->hold)
    Copy(target, t->held);
  else if (found)
    Tracked(t, s, target);
  const int wanted = t->hold || found;
  if (wanted && (t->phase == kTrackerIdle || t->phase == kTrackerEasingOut)) BeginEase(t, kTrackerEasingIn);
  if (!wanted && (t->phase == kTrackerFollowing || t->phase == kTrackerEasingIn)) BeginEase(t, kTrackerEasingOut);

  switch (t->phase) {
    case kTrackerFollowing:
      Copy(t->out, target);
      break;
    case kTrackerEasingIn:
      Ease(t, target, kEaseInTime, d, kTrackerFollowing);
      break;
    case kTrackerEasingOut:
      Ease(t, target, kEaseOutTime, d, kTrackerIdle);
      break;
    default:
      Zero(t->out);
      break;
  }
  // A box made smaller meanwhile holds the eye at once.
  for (int i = kHeadEyeX; i <= kHeadEyeZ; ++i) {
    const double box = ClampRange(s.box[i - kHeadEyeX], 0.0, kMaxBox);
    t->out[i] = ClampRange(t->out[i], -box, box);
  }
}

void CentreHeadTracker(HeadTrackerState* t) {
  if (!t->havePose) return;
  Copy(t->centre, t->raw);
  if (t->phase == kTrackerFollowing || t->phase == kTrackerEasingIn) BeginEase(t, kTrackerEasingIn);
}

void HoldHeadTracker(HeadTrackerState* t, int down) {
  if (down && !t->hold) {
    t->hold = 1;
    Copy(t->held, t->out);
    // Frozen where it is, also half-way through an ease.
    if (t->phase == kTrackerEasingIn) t->phase = kTrackerFollowing;
  } else if (!down && t->hold) {
    t->hold = 0;
    if (t->phase == kTrackerFollowing || t->phase == kTrackerEasingIn) BeginEase(t, kTrackerEasingIn);
  }
}
