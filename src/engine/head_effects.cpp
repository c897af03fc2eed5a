#include "engine/head_effects.h"

#include <cmath>

#include "engine/view_engine.h"
#include "engine/view_math.h"
#include "math/clamp.h"
#include "math/magnitude.h"
#include "math/random.h"
#include "math/vec3.h"

namespace {

// An offset whose new draw has no speed settles back from where it is within
// this time, unless it still has a speed of its own.
const double kSettleTime = 0.5;
// The lag never holds the head more than 20 degrees off the aircraft's axes,
// so a snap roll or a spin leaves the instruments in sight.
const double kLatencyLimit = 20.0;
// What is left of the lag after each update: it settles by itself, about
// half of it in seven updates.
const double kLatencyDecay = 0.9;
// Within 5 ft of the ground the lag is a fifth: taxiing turns and bumps
// would otherwise swing the head at every bend.
const double kLatencyGroundHeight = 5.0;  // feet
const double kLatencyGroundFactor = 0.2;
// The shortest time to a shake's next target (s): at the highest intensity
// the drawn time goes to 0, and a new target every frame would be a
// flicker, not a shake.
const double kTurbMinTimer = 0.05;
// A spot view camera sways more slowly than a head: each swing lasts 0.5 to
// 2 s.
const double kSpotMinTimer = 0.5;
const double kSpotMaxTimer = 2.0;

double Draw() { return NextRandom() / 32767.0; }

// Ground and spot turbulence intensity from the aircraft's speed in knots:
// 0.00054 * 3600 is the factor from metres per second to knots, applied to
// knots as the effect was tuned, so the intensity reaches 1 at about 51 kt,
// early in a take-off roll, and stays there.
double SpeedIntensity(double speed) { return ClampRange(speed * 0.00054 * 3600.0 / 100.0, 0.0, 1.0); }

// A draw without amplitude (target 0) also comes without speed, which would
// leave the offset frozen where it was: go back at the speed it had, but
// never slower than kSettleTime allows (a tiny speed would hold a tilt for
// minutes). A lone zero speed towards a real target is left as drawn.
double SettlingSpeed(double drawn, double previous, double offset, double target) {
  if (drawn != 0.0 || target != 0.0 || offset == target) return drawn;
  const double withinSettleTime = Abs(offset - target) / kSettleTime;
  return previous > withinSettleTime ? previous : withinSettleTime;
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

// A new target for a shaking offset: the time to the next one, then the shake
// of the given amplitude at speeds scaled by a.
void DrawShakeTarget(double a, double amplitude, double* timer, const Vec3& offset, Vec3* target, Vec3* speed) {
  *timer = Draw() * (1.0 - a);
  if (*timer < kTurbMinTimer) *timer = kTurbMinTimer;
  Vec3 newTarget, newSpeed;
  DrawShake(amplitude, a, &newTarget, &newSpeed);
  SettleComponents(newSpeed, *speed, offset, newTarget);
  *target = newTarget;
  *speed = newSpeed;
}

void DrawTurbulence(ViewEngine* e, const HeadEffectInputs& in) {
  double k;
  double rate;
  if (in.groundContact == 0.0) {
    const double x = in.buffetSource / 32768.0;
    k = x < 0.3 ? (1.0 - x) * 1.5 : 0.0;
    k = ClampRange(k, 0.0, 1.0);
    e->effects.buffetLevel = k;
    rate = e->effects.buffetTurbRate;
  } else {
    k = SpeedIntensity(in.speed);
    rate = e->effects.groundTurbRate;
  }
  const double a = k * rate;
  // The amplitude grows with the square of the rate.
  const double f = a * rate;

  DrawShakeTarget(a, f, &e->effects.turbTimer, e->effects.turbOffset, &e->effects.turbTarget, &e->effects.turbRate);
}

void StepSpotTurbulence(ViewEngine* e, const HeadEffectInputs& in, double d) {
  e->spot.spotTurbTimer -= d;
  if (e->spot.spotTurbTimer < 0.0) {
    const double k = SpeedIntensity(in.speed);
    const double a = k * e->spot.spotTurbRate;
    const double f = a * e->spot.spotTurbRate;
    double timer = Draw() * (1.0 - a);
    if (timer < kSpotMinTimer) timer = kSpotMinTimer;
    if (timer > kSpotMaxTimer) timer = kSpotMaxTimer;
    e->spot.spotTurbTimer = timer;
    e->spot.spotTurbDuration = timer;
    e->spot.spotTurbElapsed = 0.0;
    Vec3 target;
    target.x = f * (Draw() * 100.0 - 50.0) / 20.0;
    target.y = f * (Draw() * 100.0 - 50.0) / 50.0;
    target.z = f * (Draw() * 100.0 - 50.0) / 50.0;
    e->spot.spotTurbTarget = target;
    e->spot.spotTurbDelta.x = target.x - e->spot.spotTurbOffset.x;
    e->spot.spotTurbDelta.y = target.y - e->spot.spotTurbOffset.y;
    e->spot.spotTurbDelta.z = target.z - e->spot.spotTurbOffset.z;
    e->spot.spotTurbStart = e->spot.spotTurbOffset;
  }
  // Before the first swing there is no duration: nothing is under way.
  double t = e->spot.spotTurbDuration > 0.0 ? e->spot.spotTurbElapsed / e->spot.spotTurbDuration : 1.0;
  t = ClampRange(t, 0.0, 1.0);
  const double ease = (std::sin(t * 3.141592 - 1.570796) + 1.0) / 2.0;
  e->spot.spotTurbOffset.x = e->spot.spotTurbStart.x + ease * e->spot.spotTurbDelta.x;
  e->spot.spotTurbOffset.y = e->spot.spotTurbStart.y + ease * e->spot.spotTurbDelta.y;
  e->spot.spotTurbOffset.z = e->spot.spotTurbStart.z + ease * e->spot.spotTurbDelta.z;
  e->spot.spotTurbElapsed += d;
}

void StepOverspeed(ViewEngine* e, const HeadEffectInputs& in, double d) {
  if (in.overspeed == 0.0 || e->effects.forwardSpeedNow <= e->effects.overspeedReference * 1.2) {
    e->effects.overspeedOffset.x = 0.0;
    e->effects.overspeedOffset.y = 0.0;
    e->effects.overspeedOffset.z = 0.0;
    return;
  }
  e->effects.overspeedTimer -= d;
  if (e->effects.overspeedTimer >= 0.0) return;
  const double a = e->effects.overspeedTurbRate;
  DrawShakeTarget(a, a, &e->effects.overspeedTimer, e->effects.overspeedOffset, &e->effects.overspeedTarget,
                  &e->effects.overspeedStep);
}

void StepLatency(ViewEngine* e, double h) {
  const Vec3& prev = e->effects.attitudePrev;
  // Nothing to compare with before the first written update.
  if (prev.x == 0.0 && prev.y == 0.0 && prev.z == 0.0) return;
  double g = e->effects.latencyRate;
  if (h <= kLatencyGroundHeight) g *= kLatencyGroundFactor;
  Vec3 v;
  v.x = AngleDifference(e->effects.attitude.x, prev.x) * g;
  v.y = AngleDifference(e->effects.attitude.y, prev.y) * g * (-3.0);
  v.z = AngleDifference(e->effects.attitude.z, prev.z) * g;
  // Looking sideways, a pitch of the aircraft shows as a bank of the view.
  RotateY(v, -e->cockpit.look.y * kDegToRad);
  e->effects.latencyOffset.x = ClampRange(e->effects.latencyOffset.x - v.x, -kLatencyLimit, kLatencyLimit);
  e->effects.latencyOffset.y = ClampRange(e->effects.latencyOffset.y - v.y, -kLatencyLimit, kLatencyLimit);
  e->effects.latencyOffset.z = ClampRange(e->effects.latencyOffset.z - v.z, -kLatencyLimit, kLatencyLimit);
}

}  // namespace

void ApplyHeadEffects(ViewEngine* engine, const HeadEffectInputs& in, double h) {
  ViewEngine* e = engine;
  const double d = ElapsedStep(e->frameDt);

  ApproachVector(e->effects.turbOffset, e->effects.turbTarget, e->effects.turbRate, d);
  ApproachVector(e->effects.overspeedOffset, e->effects.overspeedTarget, e->effects.overspeedStep, d);

  // Once per update, whatever the frame time.
  e->effects.latencyOffset.x *= kLatencyDecay;
  e->effects.latencyOffset.y *= kLatencyDecay;
  e->effects.latencyOffset.z *= kLatencyDecay;

  e->effects.attitude.x = in.pitch;
  e->effects.attitude.y = in.heading;
  e->effects.attitude.z = in.bank;

  e->effects.turbTimer -= d;
  if (e->effects.turbTimer < 0.0) DrawTurbulence(e, in);

  StepSpotTurbulence(e, in, d);
  StepOverspeed(e, in, d);
  StepLatency(e, h);
}
