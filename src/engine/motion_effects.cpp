#include "engine/motion_effects.h"

#include <cmath>

#include "math/clamp.h"
#include "math/magnitude.h"
#include "math/units.h"

namespace {

const double kGravity = 9.80665;  // m/s^2
const double kFpmPerMetrePerSecond = 196.8503937;
const double kKnot = 0.514444;  // m/s

// 1. The head on its neck: a spring-damper of 1.6 Hz, a little underdamped,
// so that it peaks about 0.36 s after a step and hardly overshoots it.
const double kSpringW = 10.0;  // rad/s
const double kSpringZeta = 0.6;
const double kVerticalPerG = 0.015;  // m of eye per g of drive
const double kSidePerG = 0.030;
const double kForeAftPerG = 0.030;
const double kSoftClipKnee = 0.6;            // of the limit: linear below it
const double kPitchAtVerticalLimit = 1.5;    // degrees of nod at the limit
const double kBankAtSideLimit = 1.5;         // degrees of tilt at the limit
const double kGLoadMinGroundSpeed = 1.0 * kKnot;

// 2. Looks.
const double kTurnEntryBank = 3.0;
const double kTurnExitBank = 2.0;
const double kTurnLookAt30 = 7.5;  // degrees into the turn at 30 degrees of bank
const double kTurnLookPerBank = kTurnLookAt30 / (30.0 - kTurnExitBank);
const double kLookLimit = 15.0;
const double kTurnPitchShare = 1.0 / 3.0;  // up, of the look into the turn
const double kLookTimeConstant = 0.5;
const double kTaxiLookGain = 8.0 / (10.0 * (1.0 - 5.0 / 20.0));  // s: 10 deg/s at 5 m/s looks 8 deg
const double kTaxiFadeSpeed = 20.0;  // m/s: no look-ahead from here on
const double kTaxiCutLow = 1.0;      // m/s: heading noise standing still looks nowhere
const double kTaxiCutHigh = 2.0;
const double kLevelHeadLimit = 20.0;
const double kLevelHeadTimeConstant = 1.0;

// 3. Touchdown: a damped nod of 3.5 Hz.
const double kThumpSigma = 2.5;  // 1/s: below 10 % of the peak by 1 s
const double kThumpWd = 2.0 * 3.141592653589793 * 3.5;
const double kThumpPitch = 2.2;   // degrees at full strength
const double kThumpRoll = 1.5;    // degrees
const double kThumpHeave = 0.020;  // m
const double kNoseGearShare = 0.4;
const double kArmAirTime = 0.5;    // s
const double kSinkBucketTime = 0.05;
const double kSinkMin = 100.0;  // fpm
const double kSinkFull = 500.0;
const double kBounceTime = 1.0;    // s
const double kBounceHeight = 1.0;  // m
const double kNoseWatchTime = 3.0;
const double kNoseUpToWatch = 1.0;  // degrees at contact
const double kNoseDown = 0.5;       // degrees nose up or less: the nose gear is down

// 4. Giving way.
const double kFadeTime = 0.12;   // s to nothing
const double kHoldTime = 2.0;    // s after the last input
const double kReturnTime = 1.0;  // s from nothing back to all

double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

double Fold180(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// Attitude in radians of the cockpit's sense: heading right, pitch nose up,
// bank right wing down (the host counts pitch nose down and bank left).
struct Attitude {
  double heading, pitchUp, bankRight;
};

Attitude AttitudeOf(double heading, double pitch, double bank) {
  Attitude a = {heading * kDegToRad, -pitch * kDegToRad, -bank * kDegToRad};
  return a;
}

// Body (x right, y up, z forward) to local (x east, y up, z north): bank
// about the nose, then pitch about the wing, then heading about the vertical.
Vec3 BodyToLocal(const Vec3& b, const Attitude& a) {
  const double cb = std::cos(a.bankRight), sb = std::sin(a.bankRight);
  const double cp = std::cos(a.pitchUp), sp = std::sin(a.pitchUp);
  const double ch = std::cos(a.heading), sh = std::sin(a.heading);
  const Vec3 r = {b.x * cb + b.y * sb, -b.x * sb + b.y * cb, b.z};
  const Vec3 p = {r.x, r.y * cp + r.z * sp, -r.y * sp + r.z * cp};
  const Vec3 l = {p.x * ch + p.z * sh, p.y, -p.x * sh + p.z * ch};
  return l;
}

Vec3 LocalToBody(const Vec3& l, const Attitude& a) {
  const double cb = std::cos(a.bankRight), sb = std::sin(a.bankRight);
  const double cp = std::cos(a.pitchUp), sp = std::sin(a.pitchUp);
  const double ch = std::cos(a.heading), sh = std::sin(a.heading);
  const Vec3 p = {l.x * ch - l.z * sh, l.y, l.x * sh + l.z * ch};
  const Vec3 r = {p.x, p.y * cp - p.z * sp, p.y * sp + p.z * cp};
  const Vec3 b = {r.x * cb - r.y * sb, r.x * sb + r.y * cb, r.z};
  return b;
}

// Linear up to the knee, then bending smoothly toward the limit.
double SoftClip(double v, double limit) {
  const double knee = kSoftClipKnee * limit;
  const double a = Abs(v);
  if (a <= knee) return v;
  // r / (1 + r): slope 1 at the knee, the limit never reached (and no
  // runtime function the DLL would import).
  const double room = limit - knee;
  const double r = (a - knee) / room;
  const double out = knee + room * r / (1.0 + r);
  return v < 0.0 ? -out : out;
}

double Sign(double v) { return v < 0.0 ? -1.0 : 1.0; }

// The peak of the free nod after a unit kick of its speed.
double ThumpPeakPerKick() {
  const double t = std::atan(kThumpWd / kThumpSigma) / kThumpWd;
  return std::exp(-kThumpSigma * t) * std::sin(kThumpWd * t) / kThumpWd;
}

void Kick(SecondOrder* s, double peak) { s->v += peak / ThumpPeakPerKick(); }

MotionInputs Sanitised(const MotionInputs& in, const MotionInputs& last) {
  MotionInputs s;
  s.loadFactor = FiniteOr(in.loadFactor, last.loadFactor);
  s.pitch = FiniteOr(in.pitch, last.pitch);
  s.heading = FiniteOr(in.heading, last.heading);
  s.bank = FiniteOr(in.bank, last.bank);
  s.bodyVelocity.x = FiniteOr(in.bodyVelocity.x, last.bodyVelocity.x);
  s.bodyVelocity.y = FiniteOr(in.bodyVelocity.y, last.bodyVelocity.y);
  s.bodyVelocity.z = FiniteOr(in.bodyVelocity.z, last.bodyVelocity.z);
  s.groundContact = FiniteOr(in.groundContact, last.groundContact);
  s.altitude = FiniteOr(in.altitude, last.altitude);
  return s;
}

double TurnLookTarget(MotionState* m, const MotionInputs& in) {
  const double bankRight = -in.bank;
  const double b = Abs(bankRight);
  if (in.groundContact != 0.0) {
    m->turnActive = 0;
    return 0.0;
  }
  if (!m->turnActive && b >= kTurnEntryBank) m->turnActive = 1;
  if (m->turnActive && b < kTurnExitBank) m->turnActive = 0;
  if (!m->turnActive) return 0.0;
  const double look = kTurnLookPerBank * (b - kTurnExitBank);
  return Sign(bankRight) * (look < kLookLimit ? look : kLookLimit);
}

double TaxiLookTarget(const MotionState* m, const MotionInputs& in) {
  if (in.groundContact == 0.0) return 0.0;
  const double gs = m->groundSpeed;
  const double cut = ClampRange((gs - kTaxiCutLow) / (kTaxiCutHigh - kTaxiCutLow), 0.0, 1.0);
  const double fade = ClampRange(1.0 - gs / kTaxiFadeSpeed, 0.0, 1.0);
  return ClampRange(kTaxiLookGain * m->turnRate * fade * cut, -kLookLimit, kLookLimit);
}

void UpdateSinkBuckets(MotionState* m, double sinkFpm, double h) {
  m->sinkBucketTime += h;
  // At most two turns: h is capped at 0.1 s.
  while (m->sinkBucketTime >= kSinkBucketTime) {
    m->sinkBucketTime -= kSinkBucketTime;
    m->sinkBucket = (m->sinkBucket + 1) % 10;
    m->sinkBuckets[m->sinkBucket] = 0.0;
  }
  if (sinkFpm > m->sinkBuckets[m->sinkBucket]) m->sinkBuckets[m->sinkBucket] = sinkFpm;
}

void ClearSinkBuckets(MotionState* m) {
  for (double& b : m->sinkBuckets) b = 0.0;
  m->sinkBucket = 0;
  m->sinkBucketTime = 0.0;
}

void StepTouchdown(MotionState* m, const MotionInputs& in, double sinkFpm, double h) {
  const int wasAirborne = m->previous.groundContact == 0.0;
  const int airborne = in.groundContact == 0.0;
  if (airborne) {
    if (!wasAirborne) {
      m->airTime = 0.0;
      ClearSinkBuckets(m);
    }
    m->airTime += h;
    UpdateSinkBuckets(m, sinkFpm, h);
    if (in.altitude > m->highestSinceContact) m->highestSinceContact = in.altitude;
    return;
  }
  if (wasAirborne) {
    const int bounce = m->touchdowns > 0 && m->clock - m->lastContactClock < kBounceTime &&
                       m->highestSinceContact - m->contactAltitude < kBounceHeight;
    if (m->airTime >= kArmAirTime && !bounce) {
      double sink = 0.0;
      for (double b : m->sinkBuckets)
        if (b > sink) sink = b;
      const double strength = ClampRange(sink, kSinkMin, kSinkFull) / kSinkFull;
      m->touchdowns += 1;
      m->touchdownSink = sink;
      m->touchdownStrength = strength;
      m->lastContactClock = m->clock;
      m->contactAltitude = in.altitude;
      m->highestSinceContact = in.altitude;
      m->noseWatch = -in.pitch > kNoseUpToWatch ? kNoseWatchTime : 0.0;
      Kick(&m->thumpPitch, kThumpPitch * strength);
      Kick(&m->thumpRoll, kThumpRoll * strength * Sign(-in.bank));
      Kick(&m->thumpHeave, -kThumpHeave * strength);
      m->thumpPending = 1;
      m->thumpStrength = strength;
    }
    m->airTime = 0.0;
    return;
  }
  if (m->noseWatch > 0.0) {
    m->noseWatch -= h;
    if (-in.pitch <= kNoseDown) {
      m->noseWatch = 0.0;
      Kick(&m->thumpPitch, kThumpPitch * kNoseGearShare * m->touchdownStrength);
      Kick(&m->thumpHeave, -kThumpHeave * kNoseGearShare * m->touchdownStrength);
    }
  }
}

void Prime(MotionState* m, const MotionInputs& in) {
  const MotionSettings settings = m->settings;
  const int buttons = m->buttonsHeld;
  const double clock = m->clock;
  const int everYielded = m->everYielded;
  const double lastInput = m->lastInput, fadeStart = m->fadeStart, fadeFrom = m->fadeFrom;
  *m = MotionState();
  m->settings = settings;
  m->buttonsHeld = buttons;
  m->clock = clock;
  m->everYielded = everYielded;
  m->lastInput = lastInput;
  m->fadeStart = fadeStart;
  m->fadeFrom = fadeFrom;
  m->primed = 1;
  m->previous = in;
  m->headingUnwrapped = in.heading;
  const Attitude a = AttitudeOf(in.heading, in.pitch, in.bank);
  m->velocityLocal = BodyToLocal(in.bodyVelocity, a);
  const Vec3 gravity = {0.0, kGravity, 0.0};
  const Vec3 f = LocalToBody(gravity, a);
  m->force.x = f.x / kGravity;
  m->force.y = in.loadFactor - 1.0;
  m->force.z = f.z / kGravity;
  // As if it had flown so for long: only the sustained share is felt.
  const double share = ClampRange(settings.sustainedShare, 0.0, 1.0);
  const double* force = &m->force.x;
  double* drive = &m->drive.x;
  for (int i = 0; i < 3; ++i) {
    m->sustained[i].y = force[i];
    drive[i] = share * force[i];
    m->spring[i].x = drive[i];
  }
  m->lastContactClock = -1e9;
  m->weight = MotionYieldWeight(m);
}

}  // namespace

int MotionEffectsActive(const MotionState* m) { return m->settings.on != 0 && m->settings.intensity > 0.0; }

double MotionYieldWeight(const MotionState* m) {
  if (!m->settings.yieldOn || !m->everYielded) return 1.0;
  const double since = m->clock - m->lastInput;
  if (since < kHoldTime) {
    const double f = (m->clock - m->fadeStart) / kFadeTime;
    if (f >= 1.0) return 0.0;
    const double left = 1.0 - (f > 0.0 ? f : 0.0);
    return m->fadeFrom * left * left;
  }
  const double r = (since - kHoldTime) / kReturnTime;
  if (r >= 1.0) return 1.0;
  return r * r * (3.0 - 2.0 * r);
}

void NoteMotionPilotInput(MotionState* m) {
  // A fade already under way goes on; one in the return starts afresh from
  // where the return stood.
  const int fading = m->everYielded && m->clock - m->lastInput < kHoldTime;
  if (!fading) {
    m->fadeFrom = MotionYieldWeight(m);
    m->fadeStart = m->clock;
  }
  m->everYielded = 1;
  m->lastInput = m->clock;
}

void StepMotionEffects(MotionState* m, const MotionInputs& raw, double dt) {
  // A touchdown is for the sound step of this frame only.
  m->thumpPending = 0;
  if (!m->primed) Prime(m, raw);
  const MotionInputs in = Sanitised(raw, m->previous);
  // A clock that went back moves nothing; a long pause counts as one short frame.
  const double measured = (dt > 0.0 && std::isfinite(dt)) ? dt : 0.0;
  const double h = measured < kMotionMaxStep ? measured : kMotionMaxStep;
  if (h <= 0.0) return;
  m->clock += h;

  // Inputs from the variables: the local velocity's change is the kinematic
  // acceleration; less gravity it is the specific force, which is what
  // pushes the head; turned back into the aircraft's axes at mid-frame.
  const double headingStep = Fold180(in.heading - m->previous.heading);
  const double heading = m->headingUnwrapped + headingStep;
  const Attitude now = AttitudeOf(heading, in.pitch, in.bank);
  const Attitude mid = AttitudeOf(m->headingUnwrapped + 0.5 * headingStep, 0.5 * (in.pitch + m->previous.pitch),
                                  0.5 * (in.bank + m->previous.bank));
  const Vec3 v = BodyToLocal(in.bodyVelocity, now);
  const Vec3 acc = {(v.x - m->velocityLocal.x) / measured, (v.y - m->velocityLocal.y) / measured,
                    (v.z - m->velocityLocal.z) / measured};
  const Vec3 specific = {acc.x, acc.y + kGravity, acc.z};
  const Vec3 f = LocalToBody(specific, mid);
  m->turnRate = headingStep / measured;
  m->headingUnwrapped = heading;
  m->velocityLocal = v;
  m->groundSpeed = std::sqrt(v.x * v.x + v.z * v.z);
  const double sinkFpm = -v.y * kFpmPerMetrePerSecond;

  Vec3 force = {f.x / kGravity, in.loadFactor - 1.0, f.z / kGravity};
  if (in.groundContact != 0.0 && m->groundSpeed < kGLoadMinGroundSpeed) force = Vec3{0.0, 0.0, 0.0};

  // 1. Each axis: the change of the force, washed out, plus a share of
  // what stays.
  const MotionSettings& s = m->settings;
  const double washout = s.washoutTime > 0.1 ? s.washoutTime : 0.1;
  const double share = ClampRange(s.sustainedShare, 0.0, 1.0);
  const OscillatorStep spring =
      FreeOscillatorStep(kSpringZeta * kSpringW, kSpringW * std::sqrt(1.0 - kSpringZeta * kSpringZeta), h);
  const double* f0 = &m->force.x;
  const double* f1 = &force.x;
  double* drive = &m->drive.x;
  for (int i = 0; i < 3; ++i) {
    StepFirstOrder(&m->sustained[i], f0[i], f1[i], washout, h);
    const double d = f1[i] - (1.0 - share) * m->sustained[i].y;
    StepSecondOrder(&m->spring[i], drive[i], d, kSpringW, kSpringZeta, spring, h);
    drive[i] = d;
  }
  m->force = force;

  // 2. Looks, each settling toward its target.
  const double turn = TurnLookTarget(m, in);
  const double turnPitch = -Abs(turn) * kTurnPitchShare;
  StepFirstOrder(&m->turnLook[0], m->turnTarget[0], turn, kLookTimeConstant, h);
  StepFirstOrder(&m->turnLook[1], m->turnTarget[1], turnPitch, kLookTimeConstant, h);
  m->turnTarget[0] = turn;
  m->turnTarget[1] = turnPitch;
  const double taxi = TaxiLookTarget(m, in);
  StepFirstOrder(&m->taxiLook, m->taxiTarget, taxi, kLookTimeConstant, h);
  m->taxiTarget = taxi;
  const double level = -ClampRange(-in.bank, -kLevelHeadLimit, kLevelHeadLimit);
  StepFirstOrder(&m->levelHead, m->levelTarget, level, kLevelHeadTimeConstant, h);
  m->levelTarget = level;

  // 3. Touchdown.
  const OscillatorStep thump = FreeOscillatorStep(kThumpSigma, kThumpWd, h);
  StepFreeOscillator(&m->thumpPitch, thump);
  StepFreeOscillator(&m->thumpRoll, thump);
  StepFreeOscillator(&m->thumpHeave, thump);
  StepTouchdown(m, in, sinkFpm, h);
  m->previous = in;

  // 4. A mouse button held in the cockpit is the pilot at work.
  if (m->buttonsHeld) NoteMotionPilotInput(m);
  m->weight = MotionYieldWeight(m);

  // The sum, each effect at its switch and gain, all at the intensity.
  const double intensity = ClampRange(s.intensity, 0.0, 2.0);
  const double gGain = s.gLoadOn ? ClampRange(s.gLoadGain, 0.0, 2.0) * intensity : 0.0;
  const double turnGain = s.turnLookOn ? ClampRange(s.turnLookGain, 0.0, 2.0) * intensity : 0.0;
  const double taxiGain = s.taxiLookOn ? ClampRange(s.taxiLookGain, 0.0, 2.0) * intensity : 0.0;
  const double levelGain = s.levelHeadOn ? ClampRange(s.levelHeadGain, 0.0, 2.0) * intensity : 0.0;
  const double tdGain = s.touchdownOn ? ClampRange(s.touchdownGain, 0.0, 2.0) * intensity : 0.0;

  const Vec3 g = {SoftClip(-kSidePerG * m->spring[0].x * gGain, kMotionSideLimit),
                  SoftClip(-kVerticalPerG * m->spring[1].x * gGain, kMotionVerticalLimit),
                  SoftClip(-kForeAftPerG * m->spring[2].x * gGain, kMotionSideLimit)};
  const double lookHeading =
      ClampRange(m->turnLook[0].y * turnGain + m->taxiLook.y * taxiGain, -kLookLimit, kLookLimit);
  const double w = m->weight;
  m->eye.x = w * g.x;
  m->eye.y = w * (g.y + m->thumpHeave.x * tdGain);
  m->eye.z = w * g.z;
  m->look.x = w * (kPitchAtVerticalLimit * -g.y / kMotionVerticalLimit + m->turnLook[1].y * turnGain +
                   m->thumpPitch.x * tdGain);
  m->look.y = w * lookHeading;
  m->look.z = w * (kBankAtSideLimit * g.x / kMotionSideLimit + m->levelHead.y * levelGain + m->thumpRoll.x * tdGain);
}
