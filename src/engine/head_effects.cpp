#include "engine/head_effects.h"

#include <cmath>

#include "core/random.h"
#include "engine/view_engine.h"
#include "engine/view_math.h"
#include "math/vec3.h"

namespace {

// An offset whose new draw has no speed settles back from where it is within
// this time, unless it still has a speed of its own.
const double kSettleTime = 0.5;
const double kLatencyLimit = 20.0;
const double kLatencyDecay = 0.9;
const double kLatencyGroundHeight = 5.0;  // feet
const double kLatencyGroundFactor = 0.2;
const double kTurbMinTimer = 0.05;
const double kSpotMinTimer = 0.5;
const double kSpotMaxTimer = 2.0;

double Draw() { return NextRandom() / 32767.0; }

// NaN counts as 0, so a host value that is not a number gives no effect.
double ClampRange(double v, double lo, double hi) {
  if (std::isnan(v)) return 0.0;
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// Ground and spot turbulence intensity from the aircraft's speed.
double SpeedIntensity(double speed) { return ClampRange(speed * 0.00054 * 3600.0 / 100.0, 0.0, 1.0); }

// A draw without amplitude (target 0) also comes without speed, which would
// leave the offset frozen where it was: keep the speed it had, or settle in
// kSettleTime. A lone zero speed towards a real target is left as drawn.
double SettlingSpeed(double drawn, double previous, double offset, double target) {
  if (drawn != 0.0 || target != 0.0 || offset == target) return drawn;
  if (previous > 0.0) return previous;
  return std::fabs(offset - target) / kSettleTime;
}

void SettleComponents(Vec3& speed, const Vec3& previous, const Vec3& offset, const Vec3& target) {
  speed.x = SettlingSpeed(speed.x, previous.x, offset.x, target.x);
  speed.y = SettlingSpeed(speed.y, previous.y, offset.y, target.y);
  speed.z = SettlingSpeed(speed.z, previous.z, offset.z, target.z);
}

// Six draws, one per statement since their order is fixed: targets of
// pitch, heading, bank scaled by amplitude, then their speeds.
void DrawShake(double amplitude, double speedScale, Vec3* target, Vec3* speed) {
  target->x = amplitude * (Draw() * 200.0 - 100.0) / 20.0;
  target->y = amplitude * (Draw() * 50.0 - 25.0) / 20.0;
  target->z = amplitude * (Draw() * 50.0 - 25.0) / 20.0;
  speed->x = Draw() * 200.0 * speedScale / 20.0;
  speed->y = Draw() * 50.0 * speedScale / 20.0;
  speed->z = Draw() * 50.0 * speedScale / 20.0;
}

void DrawTurbulence(ViewEngine* e, const HeadEffectInputs& in) {
  double k;
  double rate;
  if (in.groundContact == 0.0) {
    const double x = in.buffetSource / 32768.0;
    k = x < 0.3 ? (1.0 - x) * 1.5 : 0.0;
    k = ClampRange(k, 0.0, 1.0);
    e->buffetLevel = k;
    rate = e->buffetTurbRate;
  } else {
    k = SpeedIntensity(in.speed);
    rate = e->groundTurbRate;
  }
  const double a = k * rate;
  // The amplitude grows with the square of the rate.
  const double f = a * rate;

  e->turbTimer = Draw() * (1.0 - a);
  if (e->turbTimer < kTurbMinTimer) e->turbTimer = kTurbMinTimer;

  Vec3 target, speed;
  DrawShake(f, a, &target, &speed);
  SettleComponents(speed, e->turbRate, e->turbOffset, target);
  e->turbTarget = target;
  e->turbRate = speed;
}

void StepSpotTurbulence(ViewEngine* e, const HeadEffectInputs& in, double d) {
  e->spotTurbTimer -= d;
  if (e->spotTurbTimer < 0.0) {
    const double k = SpeedIntensity(in.speed);
    const double a = k * e->spotTurbRate;
    const double f = a * e->spotTurbRate;
    double timer = Draw() * (1.0 - a);
    if (timer < kSpotMinTimer) timer = kSpotMinTimer;
    if (timer > kSpotMaxTimer) timer = kSpotMaxTimer;
    e->spotTurbTimer = timer;
    e->spotTurbDuration = timer;
    e->spotTurbElapsed = 0.0;
    Vec3 target;
    target.x = f * (Draw() * 100.0 - 50.0) / 20.0;
    target.y = f * (Draw() * 100.0 - 50.0) / 50.0;
    target.z = f * (Draw() * 100.0 - 50.0) / 50.0;
    e->spotTurbTarget = target;
    e->spotTurbDelta.x = target.x - e->spotTurbOffset.x;
    e->spotTurbDelta.y = target.y - e->spotTurbOffset.y;
    e->spotTurbDelta.z = target.z - e->spotTurbOffset.z;
    e->spotTurbStart = e->spotTurbOffset;
  }
  // Before the first swing there is no duration: nothing is under way.
  double t = e->spotTurbDuration > 0.0 ? e->spotTurbElapsed / e->spotTurbDuration : 1.0;
  t = ClampRange(t, 0.0, 1.0);
  const double ease = (std::sin(t * 3.141592 - 1.570796) + 1.0) / 2.0;
  e->spotTurbOffset.x = e->spotTurbStart.x + ease * e->spotTurbDelta.x;
  e->spotTurbOffset.y = e->spotTurbStart.y + ease * e->spotTurbDelta.y;
  e->spotTurbOffset.z = e->spotTurbStart.z + ease * e->spotTurbDelta.z;
  e->spotTurbElapsed += d;
}

void StepOverspeed(ViewEngine* e, const HeadEffectInputs& in, double d) {
  if (in.overspeed == 0.0 || e->forwardSpeedNow <= e->overspeedReference * 1.2) {
    e->overspeedOffset.x = 0.0;
    e->overspeedOffset.y = 0.0;
    e->overspeedOffset.z = 0.0;
    return;
  }
  e->overspeedTimer -= d;
  if (e->overspeedTimer >= 0.0) return;
  const double a = e->overspeedTurbRate;
  e->overspeedTimer = Draw() * (1.0 - a);
  if (e->overspeedTimer < kTurbMinTimer) e->overspeedTimer = kTurbMinTimer;
  Vec3 target, speed;
  DrawShake(a, a, &target, &speed);
  SettleComponents(speed, e->overspeedStep, e->overspeedOffset, target);
  e->overspeedTarget = target;
  e->overspeedStep = speed;
}

void StepLatency(ViewEngine* e, double h) {
  const Vec3& prev = e->attitudePrev;
  // Nothing to compare with before the first written update.
  if (prev.x == 0.0 && prev.y == 0.0 && prev.z == 0.0) return;
  double g = e->latencyRate;
  if (h <= kLatencyGroundHeight) g *= kLatencyGroundFactor;
  Vec3 v;
  v.x = AngleDifference(e->attitude.x, prev.x) * g;
  v.y = AngleDifference(e->attitude.y, prev.y) * g * (-3.0);
  v.z = AngleDifference(e->attitude.z, prev.z) * g;
  // Looking sideways, a pitch of the aircraft shows as a bank of the view.
  RotateY(v, -e->look.y * kDegToRad);
  e->latencyOffset.x = ClampRange(e->latencyOffset.x - v.x, -kLatencyLimit, kLatencyLimit);
  e->latencyOffset.y = ClampRange(e->latencyOffset.y - v.y, -kLatencyLimit, kLatencyLimit);
  e->latencyOffset.z = ClampRange(e->latencyOffset.z - v.z, -kLatencyLimit, kLatencyLimit);
}

}  // namespace

void ApplyHeadEffects(ViewEngine* engine, const HeadEffectInputs& in, double h) {
  ViewEngine* e = engine;
  const double d = ElapsedStep(e->frameDt);

  ApproachValue(e->turbOffset.x, e->turbTarget.x, e->turbRate.x, d);
  ApproachValue(e->turbOffset.y, e->turbTarget.y, e->turbRate.y, d);
  ApproachValue(e->turbOffset.z, e->turbTarget.z, e->turbRate.z, d);
  ApproachValue(e->overspeedOffset.x, e->overspeedTarget.x, e->overspeedStep.x, d);
  ApproachValue(e->overspeedOffset.y, e->overspeedTarget.y, e->overspeedStep.y, d);
  ApproachValue(e->overspeedOffset.z, e->overspeedTarget.z, e->overspeedStep.z, d);

  // Once per update, whatever the frame time.
  e->latencyOffset.x *= kLatencyDecay;
  e->latencyOffset.y *= kLatencyDecay;
  e->latencyOffset.z *= kLatencyDecay;

  e->attitude.x = in.pitch;
  e->attitude.y = in.heading;
  e->attitude.z = in.bank;

  e->turbTimer -= d;
  if (e->turbTimer < 0.0) DrawTurbulence(e, in);

  StepSpotTurbulence(e, in, d);
  StepOverspeed(e, in, d);
  StepLatency(e, h);
}
