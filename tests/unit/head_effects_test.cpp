/*
 * These tests run ApplyHeadEffects on a zeroed engine and check the shaking and lagging it adds to
 * the pilot's and the spot view. Turbulence, spot swing and overspeed shake each count down a
 * timer, draw a new set from the shared random sequence when it runs out, and move their offset
 * toward the drawn target. Latency draws nothing: it follows attitude changes and decays. Because
 * the sequence is shared, the order and number of draws are part of the behaviour, so the tests
 * seed it with SetRandomState and replay it in Draws.
 */
#include "engine/head_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/random.h"
#include "engine/view_engine.h"

namespace {

const uint32_t kSeed = 12345;

// The module's sequence, replayed here to know what each draw gives.
struct Draws {
  uint32_t state;
  explicit Draws(uint32_t seed) : state(seed) {}
  // The multiplication wraps modulo 2^32, and bits 16 to 30 give a value from 0 to 1, both ends
  // included. From seed 12345 the first state is 2644521496, whose bits give 7584, so the first
  // draw is 7584 / 32767 = 0.2315.
  double r() {
    state = state * 214013u + 2531011u;
    return ((state >> 16) & 0x7FFF) / 32767.0;
  }
  void Skip(int n) {
    for (int i = 0; i < n; ++i) r();
  }
};

// How many draws were taken since the sequence was put at seed: the next
// three values of the module's sequence are looked up in the replay.
int DrawsTaken(uint32_t seed, int maxDraws) {
  // Reading these moves the module's own sequence on by three, so a test must finish comparing its
  // seeded draws before calling this.
  int next[3];
  for (int& v : next) v = NextRandom();
  Draws d(seed);
  for (int n = 0; n <= maxDraws; ++n) {
    Draws probe = d;
    int match = 1;
    // Multiplying by 32767 and rounding undoes the division in r(). Three values in a row must
    // match, because a single one of 15 bits could easily recur by chance.
    for (int v : next) match = match && static_cast<int>(probe.r() * 32767.0 + 0.5) == v;
    if (match) return n;
    d.r();
  }
  // No position up to maxDraws matches: too many draws were taken, or the sequence wasn't at seed.
  return -1;
}

// The one static engine is reused, so a second call also wipes what an earlier pointer refers to.
// Zeroed timers run out on the first update, since the time step takes them below zero.
ViewEngine* Fresh() {
  static ViewEngine engine;
  std::memset(&engine, 0, sizeof engine);
  engine.frameDt = 0.02;
  return &engine;
}

HeadEffectInputs Inputs() {
  HeadEffectInputs in;
  std::memset(&in, 0, sizeof in);
  return in;
}

// The turbulence set that the next seven draws give for amplitude a, factor f.
struct TurbSet {
  double timer;
  Vec3 target;
  Vec3 rate;
};
// Takes seven draws in a fixed order: timer, three targets, three rates. Each has its own
// statement because C++ leaves the order of calls within one expression largely open. The
// generator is passed by reference so that a caller can go on with the draws that follow.
TurbSet ExpectedTurb(Draws& d, double a, double f) {
  TurbSet s;
  s.timer = d.r() * (1.0 - a);
  // Strong turbulence shortens the interval, and the floor keeps it from reaching 0. With a = 0.8
  // the first draw from kSeed gives 0.2315 x 0.2 = 0.046, which is raised to 0.05.
  if (s.timer < 0.05) s.timer = 0.05;
  // Targets reach 5 x f either way in x and 1.25 x f in y and z.
  s.target.x = f * (d.r() * 200.0 - 100.0) / 20.0;
  s.target.y = f * (d.r() * 50.0 - 25.0) / 20.0;
  s.target.z = f * (d.r() * 50.0 - 25.0) / 20.0;
  s.rate.x = d.r() * 200.0 * a / 20.0;
  s.rate.y = d.r() * 50.0 * a / 20.0;
  s.rate.z = d.r() * 50.0 * a / 20.0;
  return s;
}

void ExpectVecNear(const Vec3& expected, const Vec3& actual, double tol) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

bool AllZero(const Vec3& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

}  // namespace

// In flight, buffeting is either full or absent: a source below 0.3 x 32768 = 9830.4 gives level
// 1, including negative values, and anything from there up gives 0. NaN fails the comparison and
// so counts as no buffeting.
TEST(HeadEffects, BuffetingIntensityComesFromTheBuffetSource) {
  struct Case {
    double source;  // value of 349
    double level;
  };
  const Case cases[] = {
      {0.2 * 32768, 1.0},  {0.0, 1.0},          {0.29 * 32768, 1.0}, {-1000.0, 1.0},
      {0.3 * 32768, 0.0},  {0.5 * 32768, 0.0},  {32768.0, 0.0},      {NAN, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ViewEngine* e = Fresh();
    e->effects.buffetTurbRate = 0.8;
    e->effects.groundTurbRate = 5.0;  // must not be used in flight
    // A long timer keeps the spot swing from drawing in this update.
    e->spot.spotTurbTimer = 100.0;
    HeadEffectInputs in = Inputs();
    in.groundContact = 0.0;
    in.buffetSource = c.source;
    in.speed = 100.0;
    SetRandomState(kSeed);
    ApplyHeadEffects(e, in, 1000.0);

    EXPECT_EQ(c.level, e->effects.buffetLevel);
    Draws d(kSeed);
    const double a = c.level * 0.8;
    // The rate enters the target twice, once in a and again in f: at level 1, a is 0.8 and f is
    // 0.64.
    TurbSet s = ExpectedTurb(d, a, a * 0.8);
    EXPECT_DOUBLE_EQ(s.timer, e->effects.turbTimer);
    ExpectVecNear(s.target, e->effects.turbTarget, 1e-12);
    ExpectVecNear(s.rate, e->effects.turbRate, 1e-12);
  }
}

TEST(HeadEffects, GroundTurbulenceGrowsWithSpeedAndLeavesBuffetLevel) {
  struct Case {
    double speed;  // value of 832
    // Follows 0.01944 x speed, held between 0 and 1: a speed of 10 gives 0.1944, and 51.44 gives
    // 0.99999.
    double k;
    double tol;
  };
  const Case cases[] = {
      {51.44, 1.0, 1e-5},  // full within rounding
      {100.0, 1.0, 0.0},
      {10.0, 0.1944, 1e-12},
      {0.0, 0.0, 0.0},
      {-20.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ViewEngine* e = Fresh();
    e->effects.groundTurbRate = 0.6;
    e->effects.buffetTurbRate = 9.0;
    e->effects.buffetLevel = 0.7;
    e->spot.spotTurbTimer = 100.0;
    HeadEffectInputs in = Inputs();
    in.groundContact = 1.0;
    in.buffetSource = 0.0;  // would be full buffeting in flight
    in.speed = c.speed;
    SetRandomState(kSeed);
    ApplyHeadEffects(e, in, 0.0);

    // On the ground the buffet level is left as it was, neither recomputed nor cleared, although
    // the source would call for full buffeting.
    EXPECT_EQ(0.7, e->effects.buffetLevel);
    Draws d(kSeed);
    const double a = c.k * 0.6;
    TurbSet s = ExpectedTurb(d, a, a * 0.6);
    EXPECT_NEAR(s.timer, e->effects.turbTimer, c.tol + 1e-12);
    // An error in k grows by at most 10 x 0.6 on its way into a rate, so 100 times the tolerance
    // leaves room.
    ExpectVecNear(s.target, e->effects.turbTarget, 100.0 * c.tol + 1e-12);
    ExpectVecNear(s.rate, e->effects.turbRate, 100.0 * c.tol + 1e-12);
  }
}

// Amplitude 0 doesn't stop the timer or the draws; it only makes the drawn targets and rates zero.
// The random sequence therefore advances even while the aircraft stands still.
TEST(HeadEffects, StandingStillDrawsZeroTargetsEveryFewHundredthsToOneSecond) {
  ViewEngine* e = Fresh();
  e->effects.groundTurbRate = 1.0;
  e->frameDt = 0.01;
  HeadEffectInputs in = Inputs();
  in.groundContact = 1.0;
  in.speed = 0.0;
  SetRandomState(kSeed);
  int drawsSeen = 0;
  double previousTimer = e->effects.turbTimer;
  for (int i = 0; i < 2000; ++i) {
    ApplyHeadEffects(e, in, 0.0);
    // The timer otherwise only counts down, so a rise marks a new set.
    if (e->effects.turbTimer > previousTimer) {
      ++drawsSeen;
      EXPECT_GE(e->effects.turbTimer, 0.05);
      EXPECT_LE(e->effects.turbTimer, 1.0);
    }
    previousTimer = e->effects.turbTimer;
    ASSERT_TRUE(AllZero(e->effects.turbTarget));
    ASSERT_TRUE(AllZero(e->effects.turbRate));
    ASSERT_TRUE(AllZero(e->effects.turbOffset));
  }
  // 20 s of updates with a new set every 0.05 to 1 s.
  EXPECT_GE(drawsSeen, 20);
  EXPECT_LE(drawsSeen, 400);
}

// All three timers start at 0 and run out together in this update, which fixes the order of the
// draws: seven for turbulence, four for the spot swing, seven for overspeed. Reordering the
// effects would give each of them different values from the same seed.
TEST(HeadEffects, OneUpdateDrawsTurbulenceThenSpotThenOverspeed) {
  ViewEngine* e = Fresh();
  e->effects.groundTurbRate = 0.5;
  e->spot.spotTurbRate = 0.25;
  e->effects.overspeedTurbRate = 0.75;
  // 200 is well over 1.2 times the reference of 100, so the overspeed shake is active.
  e->effects.forwardSpeedNow = 200.0;
  e->effects.overspeedReference = 100.0;
  HeadEffectInputs in = Inputs();
  in.groundContact = 1.0;
  in.speed = 100.0;
  in.overspeed = 1.0;
  SetRandomState(kSeed);
  ApplyHeadEffects(e, in, 0.0);

  Draws d(kSeed);
  TurbSet turb = ExpectedTurb(d, 0.5, 0.25);
  EXPECT_DOUBLE_EQ(turb.timer, e->effects.turbTimer);
  ExpectVecNear(turb.target, e->effects.turbTarget, 1e-12);
  ExpectVecNear(turb.rate, e->effects.turbRate, 1e-12);

  // As with turbulence, the target factor is the rate squared: 0.25 x 0.25 = 0.0625.
  const double spotA = 0.25, spotF = 0.0625;
  double spotTimer = d.r() * (1.0 - spotA);
  // The swing's time is kept between 0.5 and 2 s, a higher floor than the 0.05 s of the shakes.
  // Here 1 - 0.25 leaves at most 0.75, so only the lower limit can apply.
  if (spotTimer < 0.5) spotTimer = 0.5;
  if (spotTimer > 2.0) spotTimer = 2.0;
  EXPECT_DOUBLE_EQ(spotTimer, e->spot.spotTurbDuration);
  EXPECT_DOUBLE_EQ(spotTimer, e->spot.spotTurbTimer);
  Vec3 spotTarget;
  spotTarget.x = spotF * (d.r() * 100.0 - 50.0) / 20.0;
  spotTarget.y = spotF * (d.r() * 100.0 - 50.0) / 50.0;
  spotTarget.z = spotF * (d.r() * 100.0 - 50.0) / 50.0;
  ExpectVecNear(spotTarget, e->spot.spotTurbTarget, 1e-12);

  double overTimer = d.r() * (1.0 - 0.75);
  if (overTimer < 0.05) overTimer = 0.05;
  EXPECT_DOUBLE_EQ(overTimer, e->effects.overspeedTimer);
  Vec3 overTarget;
  // Overspeed uses its rate once in the target, not squared as the other two effects do.
  overTarget.x = (d.r() * 200.0 - 100.0) * 0.75 / 20.0;
  overTarget.y = (d.r() * 50.0 - 25.0) * 0.75 / 20.0;
  overTarget.z = (d.r() * 50.0 - 25.0) * 0.75 / 20.0;
  ExpectVecNear(overTarget, e->effects.overspeedTarget, 1e-12);
  Vec3 overStep;
  overStep.x = d.r() * 200.0 * 0.75 / 20.0;
  overStep.y = d.r() * 50.0 * 0.75 / 20.0;
  overStep.z = d.r() * 50.0 * 0.75 / 20.0;
  ExpectVecNear(overStep, e->effects.overspeedStep, 1e-12);

  // Exactly eighteen draws: the next one is the nineteenth of the sequence.
  EXPECT_EQ(18, DrawsTaken(kSeed, 40));
}

// Each update keeps 0.9 of the old offset, adds a share of the attitude change and limits the
// result to 20 either way. A heading change counts threefold in the air and 0.6 times at 5 ft or
// lower. Pitch and bank act with reversed sign and are turned by the head's direction, so looking
// 90 degrees right makes pitch appear as bank.
TEST(HeadEffects, LatencyFollowsAttitudeChanges) {
  struct Case {
    const char* what;
    double h;          // feet above ground
    double lookHeading;
    Vec3 change;       // attitude change per update: pitch, heading, bank
    Vec3 perUpdate;    // latency added per update before decay
  };
  const Case cases[] = {
      {"heading change in the air", 1000.0, 0.0, {0.0, 1.0, 0.0}, {0.0, 3.0, 0.0}},
      {"heading change below 5 ft", 5.0, 0.0, {0.0, 1.0, 0.0}, {0.0, 0.6, 0.0}},
      {"heading change at 5.5 ft", 5.5, 0.0, {0.0, 1.0, 0.0}, {0.0, 3.0, 0.0}},
      {"pitch while looking ahead", 1000.0, 0.0, {1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}},
      {"pitch shows as bank looking right", 1000.0, 90.0, {1.0, 0.0, 0.0}, {0.0, 0.0, -1.0}},
      {"bank while looking ahead", 1000.0, 0.0, {0.0, 0.0, -2.0}, {0.0, 0.0, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewEngine* e = Fresh();
    e->effects.latencyRate = 1.0;
    e->cockpit.look.y = c.lookHeading;
    // Must not be all zero, because that stands for no previous attitude and would suppress the
    // latency.
    e->effects.attitudePrev = Vec3{10.0, 100.0, 5.0};
    HeadEffectInputs in = Inputs();
    Vec3 expected = {0.0, 0.0, 0.0};
    for (int i = 1; i <= 40; ++i) {
      in.pitch = 10.0 + c.change.x * i;
      in.heading = 100.0 + c.change.y * i;
      in.bank = 5.0 + c.change.z * i;
      ApplyHeadEffects(e, in, c.h);
      e->effects.attitudePrev = e->effects.attitude;  // as the eyepoint update does at its end
      expected.x = std::fmax(-20.0, std::fmin(20.0, expected.x * 0.9 + c.perUpdate.x));
      expected.y = std::fmax(-20.0, std::fmin(20.0, expected.y * 0.9 + c.perUpdate.y));
      expected.z = std::fmax(-20.0, std::fmin(20.0, expected.z * 0.9 + c.perUpdate.z));
      ASSERT_NO_FATAL_FAILURE(ExpectVecNear(expected, e->effects.latencyOffset, 1e-9)) << "update " << i;
    }
  }

  // 1 degree per update in the air settles toward 30 but stops at 20.
  ViewEngine* e = Fresh();
  e->effects.latencyRate = 1.0;
  e->effects.attitudePrev = Vec3{0.0, 100.0, 0.0};
  HeadEffectInputs in = Inputs();
  for (int i = 1; i <= 30; ++i) {
    in.heading = 100.0 + i;
    ApplyHeadEffects(e, in, 1000.0);
    e->effects.attitudePrev = e->effects.attitude;
  }
  // Adding 3 per update with a decay of 0.9 tends to 3 / 0.1 = 30. The tenth update reaches about
  // 19.5 and the eleventh would give 20.6, so from there on the limit holds the value at exactly
  // 20.
  EXPECT_EQ(20.0, e->effects.latencyOffset.y);
}

// With an all-zero previous attitude, the first real attitude would look like one huge jump, here
// 200 degrees of heading. The offset just decays by a tenth instead, and the attitude is still
// stored for the next update to use.
TEST(HeadEffects, LatencyWaitsForAPreviousAttitudeAndOnlyDecays) {
  ViewEngine* e = Fresh();
  e->effects.latencyRate = 1.0;
  e->effects.latencyOffset = Vec3{10.0, -10.0, 4.0};
  HeadEffectInputs in = Inputs();
  in.pitch = 30.0;
  in.heading = 200.0;
  in.bank = -40.0;
  ApplyHeadEffects(e, in, 1000.0);
  ExpectVecNear(Vec3{9.0, -9.0, 3.6}, e->effects.latencyOffset, 1e-12);
  EXPECT_EQ(30.0, e->effects.attitude.x);
  EXPECT_EQ(200.0, e->effects.attitude.y);
  EXPECT_EQ(-40.0, e->effects.attitude.z);
}

// The shake needs both the indication and a speed strictly above 1.2 times the reference. When
// either is missing, the offset and timer are cleared at once, without easing out and without
// drawing.
TEST(HeadEffects, OverspeedShakesOnlyAboveTheReferenceMargin) {
  struct Case {
    const char* what;
    double indication;  // value of 68
    double speed;       // forwardSpeedNow
    int shakes;
  };
  const Case cases[] = {
      {"indication off", 0.0, 200.0, 0},
      {"at 1.2 times the reference", 1.0, 120.0, 0},
      {"below the reference", 1.0, 90.0, 0},
      {"just above 1.2 times", 1.0, 120.001, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewEngine* e = Fresh();
    // With the other two timers far from running out, any draw counted here belongs to the
    // overspeed shake.
    e->effects.turbTimer = 100.0;
    e->spot.spotTurbTimer = 100.0;
    e->effects.overspeedTurbRate = 0.5;
    e->effects.overspeedReference = 100.0;
    e->effects.forwardSpeedNow = c.speed;
    e->effects.overspeedOffset = Vec3{3.0, -2.0, 1.0};
    e->effects.overspeedTimer = 0.0;
    HeadEffectInputs in = Inputs();
    in.overspeed = c.indication;
    SetRandomState(kSeed);
    ApplyHeadEffects(e, in, 1000.0);
    if (!c.shakes) {
      EXPECT_TRUE(AllZero(e->effects.overspeedOffset));
      EXPECT_EQ(0.0, e->effects.overspeedTimer);
      EXPECT_EQ(0, DrawsTaken(kSeed, 10));
      continue;
    }
    EXPECT_EQ(7, DrawsTaken(kSeed, 10));
    EXPECT_GE(e->effects.overspeedTimer, 0.05);
    EXPECT_LE(e->effects.overspeedTimer, 1.0);
    // Shaking goes on: targets drawn again whenever the timer runs out.
    int draws = 0;
    double previous = e->effects.overspeedTimer;
    for (int i = 0; i < 500; ++i) {
      ApplyHeadEffects(e, in, 1000.0);
      if (e->effects.overspeedTimer > previous) ++draws;
      previous = e->effects.overspeedTimer;
      // Targets stay within 2.5 in x and 0.625 in y at rate 0.5. The starting offset of 3 and -2
      // is the furthest point, since the movement toward a target doesn't overshoot it.
      ASSERT_LE(std::fabs(e->effects.overspeedOffset.x), 3.0);
      ASSERT_LE(std::fabs(e->effects.overspeedOffset.y), 2.0);
    }
    EXPECT_GE(draws, 10);  // 10 s of updates, a set every 0.05 to 1 s
  }
}

// A swing starts from the present offset, so the view doesn't jump when a new target is drawn. The
// first update only records start and target; progress begins with the second.
TEST(HeadEffects, SpotSwingEasesIntoItsTargetAndHoldsIt) {
  ViewEngine* e = Fresh();
  e->spot.spotTurbRate = 1.0;  // full amplitude: the swing lasts the minimum 0.5 s
  e->effects.turbTimer = 100.0;
  e->spot.spotTurbOffset = Vec3{1.0, -0.5, 0.25};
  // 0.125 is exact in binary, so four updates add up to exactly 0.5 s and leave the timer at
  // exactly 0.
  e->frameDt = 0.125;
  HeadEffectInputs in = Inputs();
  in.speed = 100.0;
  SetRandomState(kSeed);
  ApplyHeadEffects(e, in, 1000.0);
  EXPECT_EQ(0.5, e->spot.spotTurbDuration);
  const Vec3 start = {1.0, -0.5, 0.25};
  const Vec3 target = e->spot.spotTurbTarget;
  ExpectVecNear(start, e->spot.spotTurbStart, 0.0);
  ExpectVecNear(start, e->spot.spotTurbOffset, 1e-12);

  double previousDistance = 1e9;
  for (int i = 2; i <= 5; ++i) {
    ApplyHeadEffects(e, in, 1000.0);
    const double distance = std::fabs(e->spot.spotTurbOffset.x - target.x) + std::fabs(e->spot.spotTurbOffset.y - target.y);
    EXPECT_LT(distance, previousDistance) << "update " << i;
    previousDistance = distance;
  }
  // 0.5 s after the swing began it is at its target ...
  ExpectVecNear(target, e->spot.spotTurbOffset, 1e-9);
  // ... and stays there while no new swing starts.
  e->frameDt = 0.0;
  // The timer stands at 0, which doesn't start a swing yet, and a zero time step keeps it there.
  ApplyHeadEffects(e, in, 1000.0);
  ExpectVecNear(target, e->spot.spotTurbOffset, 1e-9);
  EXPECT_EQ(4, DrawsTaken(kSeed, 10));  // one swing drawn, nothing since
}

// Rate 0 still draws swings, but their targets are zero, so the offset eases home instead of being
// cut off. The first swing lasts at most 1 s, well within the 3 s of updates.
TEST(HeadEffects, SpotTurbulenceSwitchedOffSwingsBackToZero) {
  ViewEngine* e = Fresh();
  e->spot.spotTurbRate = 0.0;
  e->effects.turbTimer = 100.0;
  e->spot.spotTurbOffset = Vec3{5.0, 2.0, -1.0};
  e->frameDt = 0.01;
  HeadEffectInputs in = Inputs();
  in.speed = 100.0;
  SetRandomState(kSeed);
  for (int i = 0; i < 300; ++i) ApplyHeadEffects(e, in, 1000.0);
  ExpectVecNear(Vec3{0.0, 0.0, 0.0}, e->spot.spotTurbOffset, 1e-9);
}

// With amplitude 0 the newly drawn rate is 0 as well, which alone would leave the offset stuck at
// its tilt. The previous speed is kept if it is fast enough; otherwise the offset returns within
// 0.5 s. At 30 per second the largest component, 3.0, needs 0.1 s, while at 0.0005 it would take
// 6000 s.
TEST(HeadEffects, OffsetsSettleWhenTheirEffectLosesItsAmplitude) {
  struct Case {
    const char* what;
    int overspeed;
    Vec3 previousSpeed;
    double settleTime;  // latest time by which the offset is back at 0
  };
  const Case cases[] = {
      {"turbulence keeps a speed faster than settling", 0, {30.0, 30.0, 30.0}, 0.11},
      {"turbulence with a slow speed still settles in 0.5 s", 0, {0.0005, 0.0005, 0.0005}, 0.51},
      {"turbulence without speed settles in 0.5 s", 0, {0.0, 0.0, 0.0}, 0.51},
      {"overspeed keeps a speed faster than settling", 1, {30.0, 30.0, 30.0}, 0.11},
      {"overspeed with a slow speed still settles in 0.5 s", 1, {0.0005, 0.0005, 0.0005}, 0.51},
      {"overspeed without speed settles in 0.5 s", 1, {0.0, 0.0, 0.0}, 0.51},
  };
  const Vec3 tilt = {3.0, -0.75, 1.5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewEngine* e = Fresh();
    e->frameDt = 0.01;
    e->spot.spotTurbTimer = 100.0;
    HeadEffectInputs in = Inputs();
    in.groundContact = 1.0;
    in.speed = 50.0;
    // The effect was shaking, then its rate went to 0.
    if (c.overspeed) {
      e->effects.turbTimer = 100.0;
      in.overspeed = 1.0;
      e->effects.overspeedReference = 10.0;
      e->effects.forwardSpeedNow = 50.0;
      e->effects.overspeedOffset = tilt;
      e->effects.overspeedTarget = tilt;
      e->effects.overspeedStep = c.previousSpeed;
      e->effects.overspeedTimer = 0.0;
    } else {
      e->effects.turbOffset = tilt;
      e->effects.turbTarget = tilt;
      e->effects.turbRate = c.previousSpeed;
      // 0 less one time step is below zero, so the next update draws the set that has no
      // amplitude.
      e->effects.turbTimer = 0.0;
    }
    SetRandomState(kSeed);
    ApplyHeadEffects(e, in, 1000.0);
    // The draws themselves are unchanged: seven of them, zero targets.
    EXPECT_EQ(7, DrawsTaken(kSeed, 20));
    const Vec3& target = c.overspeed ? e->effects.overspeedTarget : e->effects.turbTarget;
    EXPECT_TRUE(AllZero(target));

    const int updates = static_cast<int>(c.settleTime / 0.01);
    // The first timer drawn from kSeed is 0.23 s, so the slower cases meet another draw on their
    // way and must keep settling through it.
    for (int i = 0; i < updates; ++i) ApplyHeadEffects(e, in, 1000.0);
    const Vec3& offset = c.overspeed ? e->effects.overspeedOffset : e->effects.turbOffset;
    EXPECT_TRUE(AllZero(offset)) << offset.x << " " << offset.y << " " << offset.z;
  }
}

// 0.25 - 0.25 is exactly 0, and a timer at 0 still waits for the next update. Testing for zero or
// below instead would shift every later draw by one update.
TEST(HeadEffects, TimersFireOnlyBelowZero) {
  ViewEngine* e = Fresh();
  e->frameDt = 0.25;
  e->effects.groundTurbRate = 0.5;
  e->effects.overspeedTurbRate = 0.5;
  e->spot.spotTurbRate = 0.5;
  e->effects.turbTimer = 0.25;
  e->effects.overspeedTimer = 0.25;
  e->spot.spotTurbTimer = 100.0;
  e->effects.overspeedReference = 10.0;
  e->effects.forwardSpeedNow = 50.0;
  HeadEffectInputs in = Inputs();
  in.groundContact = 1.0;
  in.overspeed = 1.0;
  in.speed = 100.0;
  SetRandomState(kSeed);
  ApplyHeadEffects(e, in, 1000.0);
  EXPECT_EQ(0, DrawsTaken(kSeed, 20));
  EXPECT_EQ(0.0, e->effects.turbTimer);
  EXPECT_EQ(0.0, e->effects.overspeedTimer);
}

// A negative rate makes 1 - rate exceed 1: at -5 the drawn time could reach 6 s, and the upper
// limit of 2 s has to catch it.
TEST(HeadEffects, NegativeSpotRateNeverSwingsLongerThanTwoSeconds) {
  ViewEngine* e = Fresh();
  e->spot.spotTurbRate = -5.0;
  HeadEffectInputs in = Inputs();
  in.speed = 100.0;
  SetRandomState(kSeed);
  for (int swing = 0; swing < 20; ++swing) {
    // Forces a new swing in each update without waiting for the previous one to end.
    e->spot.spotTurbTimer = -1.0;
    ApplyHeadEffects(e, in, 1000.0);
    EXPECT_LE(e->spot.spotTurbDuration, 2.0) << "swing " << swing;
    EXPECT_GE(e->spot.spotTurbDuration, 0.5) << "swing " << swing;
  }
}

// A negative or NaN time step must leave timers and offsets as they are, while a very large one
// must run each timer out once and not loop to catch up. The attitude equals the previous one, so
// latency adds nothing.
TEST(HeadEffects, ClockGoingBackOrAHugeStepKeepsEffectsBounded) {
  struct Case {
    double dt;
    int draws;  // draws of the update
  };
  const Case cases[] = {
      {-4294967.0, 0},  // timer wrap: nothing runs backwards, no timer is pushed away
      {4294967.0, 18},  // a long pause: every timer runs out once
      {NAN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    ViewEngine* e = Fresh();
    e->effects.groundTurbRate = 1.0;
    e->spot.spotTurbRate = 1.0;
    e->effects.overspeedTurbRate = 1.0;
    e->effects.latencyRate = 1.0;
    e->effects.forwardSpeedNow = 50.0;
    e->effects.overspeedReference = 10.0;
    e->effects.turbOffset = Vec3{1.0, 1.0, 1.0};
    e->effects.turbTarget = Vec3{2.0, -2.0, 0.5};
    e->effects.turbRate = Vec3{1.0, 1.0, 1.0};
    e->effects.turbTimer = 0.5;
    e->spot.spotTurbTimer = 0.5;
    e->spot.spotTurbDuration = 1.0;
    e->spot.spotTurbElapsed = 0.5;
    e->effects.overspeedTimer = 0.5;
    e->effects.attitudePrev = Vec3{1.0, 2.0, 3.0};
    // Set after Fresh, which puts in its own time step of 0.02.
    e->frameDt = c.dt;
    HeadEffectInputs in = Inputs();
    in.groundContact = 1.0;
    in.speed = 50.0;
    in.overspeed = 1.0;
    in.pitch = 1.0;
    in.heading = 2.0;
    in.bank = 3.0;
    SetRandomState(kSeed);
    ApplyHeadEffects(e, in, 1000.0);
    EXPECT_EQ(c.draws, DrawsTaken(kSeed, 30));
    if (c.draws == 0) {
      ExpectVecNear(Vec3{1.0, 1.0, 1.0}, e->effects.turbOffset, 0.0);
      EXPECT_EQ(0.5, e->effects.turbTimer);
      EXPECT_EQ(0.5, e->spot.spotTurbTimer);
      EXPECT_EQ(0.5, e->effects.overspeedTimer);
      EXPECT_EQ(0.5, e->spot.spotTurbElapsed);
    }
    const double* fields[] = {&e->effects.turbOffset.x, &e->effects.turbOffset.y, &e->effects.turbOffset.z, &e->effects.overspeedOffset.x,
                              &e->effects.overspeedOffset.y, &e->effects.overspeedOffset.z, &e->spot.spotTurbOffset.x,
                              &e->spot.spotTurbOffset.y, &e->spot.spotTurbOffset.z, &e->effects.latencyOffset.x,
                              &e->effects.latencyOffset.y, &e->effects.latencyOffset.z, &e->effects.turbTimer, &e->spot.spotTurbTimer,
                              &e->effects.overspeedTimer};
    // NaN in one offset would persist through later updates, hence the check for finite values.
    // The bound of 25 lies above the latency limit of 20 and the largest target of 5.
    for (const double* f : fields) {
      EXPECT_TRUE(std::isfinite(*f));
      EXPECT_LE(std::fabs(*f), 25.0);
    }
  }
}
