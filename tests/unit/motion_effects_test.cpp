#include "engine/motion_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const double kG = 9.80665;
const double kMm = 0.001;
const double kFpm = 1.0 / 196.8503937;  // m/s per fpm

MotionSettings Defaults() {
  MotionSettings s = {};
  s.on = 1;
  s.intensity = 1.0;
  s.gLoadOn = 1;
  s.gLoadGain = 1.0;
  s.washoutTime = 2.0;
  s.sustainedShare = 0.2;
  s.turnLookOn = 1;
  s.turnLookGain = 1.0;
  s.taxiLookOn = 1;
  s.taxiLookGain = 1.0;
  s.levelHeadOn = 0;
  s.levelHeadGain = 1.0;
  s.touchdownOn = 1;
  s.touchdownGain = 1.0;
  s.yieldOn = 1;
  return s;
}

// Straight and level at 60 m/s, 1 g, 1000 m.
MotionInputs Level() {
  MotionInputs in = {};
  in.loadFactor = 1.0;
  in.bodyVelocity.z = 60.0;
  in.altitude = 1000.0;
  return in;
}

typedef std::function<MotionInputs(double)> Profile;

struct Sample {
  double t;
  Vec3 eye;
  Vec3 look;
};

// Frames at fps from t = 0 (the first primes) to t = seconds.
std::vector<Sample> Fly(const Profile& p, double fps, double seconds, MotionSettings s = Defaults(),
                        MotionState* keep = nullptr) {
  MotionState local = {};
  MotionState* m = keep ? keep : &local;
  m->settings = s;
  std::vector<Sample> out;
  const int frames = static_cast<int>(std::lround(seconds * fps));
  for (int k = 0; k <= frames; ++k) {
    const double t = k / fps;
    StepMotionEffects(m, p(t), k == 0 ? 1.0 / fps : 1.0 / fps);
    out.push_back(Sample{t, m->eye, m->look});
  }
  return out;
}

// The load factor stepped from 1 to 1 + dg just after t0.
Profile LoadStep(double t0, double dg) {
  return [=](double t) {
    MotionInputs in = Level();
    if (t > t0 + 1e-9) in.loadFactor = 1.0 + dg;
    return in;
  };
}

// A coordinated turn to the right at `bank` degrees from t0 on, rolled into
// over `rollIn` seconds: at every instant the heading turns at g tan(bank) / V.
Profile CoordinatedTurn(double bank, double t0, double rollIn = 0.0) {
  return [=](double t) {
    MotionInputs in = Level();
    if (t <= t0) return in;
    auto phiAt = [&](double u) {
      const double f = rollIn > 0.0 ? std::fmin(1.0, (u - t0) / rollIn) : 1.0;
      return bank * f * 0.01745329251944;
    };
    auto rate = [&](double u) { return kG * std::tan(phiAt(u)) / 60.0 * 57.29577951471995; };
    // Simpson's rule over the turn so far.
    const int n = 400;
    const double step = (t - t0) / n;
    double sum = rate(t0) + rate(t);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * rate(t0 + i * step);
    const double phi = phiAt(t);
    in.bank = -phi * 57.29577951471995;  // the host counts a right bank negative
    in.loadFactor = 1.0 / std::cos(phi);
    in.heading = std::fmod(sum * step / 3.0, 360.0);
    return in;
  };
}

struct Peak {
  double value;
  double time;
};

Peak PeakOf(const std::vector<Sample>& s, double Vec3::*axis, bool eye, double from = 0.0) {
  Peak p = {0.0, 0.0};
  for (const Sample& x : s) {
    const double v = eye ? x.eye.*axis : x.look.*axis;
    if (x.t >= from && std::fabs(v) > std::fabs(p.value)) p = Peak{v, x.t};
  }
  return p;
}

double At(const std::vector<Sample>& s, double t, double Vec3::*axis, bool eye) {
  for (const Sample& x : s)
    if (x.t >= t - 1e-9) return eye ? x.eye.*axis : x.look.*axis;
  return NAN;
}

const double kRates[] = {15.0, 30.0, 60.0, 120.0};

TEST(MotionEffects, GLoadStepPushesTheHeadDownAndWashesOut) {
  for (double fps : kRates) {
    const std::vector<Sample> s = Fly(LoadStep(1.0, 1.0), fps, 8.0);
    const Peak p = PeakOf(s, &Vec3::y, true);
    const double field = 1.0 / 256.0;
    EXPECT_LT(p.value, 0.0) << fps;
    EXPECT_NEAR(-p.value, 15.0 * kMm, 3.0 * kMm) << fps;  // 15 mm at onset, +-20 %
    EXPECT_GE(p.time - 1.0, 0.25) << fps;
    EXPECT_LE(p.time - 1.0, 0.6) << fps;
    EXPECT_LE(-p.value, 1.2 * 15.0 * kMm) << fps;  // at most 20 % overshoot
    const double after5 = At(s, 6.0, &Vec3::y, true);
    EXPECT_LE(std::fabs(after5), 0.30 * std::fabs(p.value)) << fps;
    EXPECT_NEAR(after5 / p.value, 0.27, 0.02) << fps;
    // Pitch and bank follow the displacement by at most 2 degrees.
    EXPECT_LE(std::fabs(PeakOf(s, &Vec3::x, false).value), 2.0) << fps;
    EXPECT_LT(field, 15.0 * kMm);  // the figure is several host field steps
  }
}

TEST(MotionEffects, DisplacementStaysWithinItsLimits) {
  struct Row {
    const char* what;
    Profile profile;
  };
  const Row rows[] = {
      {"9 g pull", LoadStep(1.0, 8.0)},
      {"-3 g push", LoadStep(1.0, -4.0)},
      {"braking 2 g",
       [](double t) {
         MotionInputs in = Level();
         in.bodyVelocity.z = t < 1.0 ? 60.0 : (t < 3.0 ? 60.0 - 2.0 * kG * (t - 1.0) : 60.0 - 4.0 * kG);
         return in;
       }},
      {"skid 3 g",
       [](double t) {
         MotionInputs in = Level();
         in.bodyVelocity.x = t < 1.0 ? 0.0 : (t < 2.0 ? 3.0 * kG * (t - 1.0) : 3.0 * kG);
         return in;
       }},
  };
  MotionSettings loud = Defaults();
  loud.intensity = 2.0;
  loud.gLoadGain = 2.0;
  for (const Row& r : rows) {
    const std::vector<Sample> s = Fly(r.profile, 60.0, 6.0, loud);
    EXPECT_LE(std::fabs(PeakOf(s, &Vec3::y, true).value), 0.025) << r.what;
    EXPECT_LE(std::fabs(PeakOf(s, &Vec3::x, true).value), 0.050) << r.what;
    EXPECT_LE(std::fabs(PeakOf(s, &Vec3::z, true).value), 0.050) << r.what;
    EXPECT_LE(std::fabs(PeakOf(s, &Vec3::x, false).value), 2.0) << r.what;
    EXPECT_LE(std::fabs(PeakOf(s, &Vec3::z, false).value), 2.0) << r.what;
  }
  // Braking pushes the head forward, a skid to the right pushes it left.
  EXPECT_GT(PeakOf(Fly(rows[2].profile, 60.0, 6.0), &Vec3::z, true).value, 5.0 * kMm);
  EXPECT_LT(PeakOf(Fly(rows[3].profile, 60.0, 6.0), &Vec3::x, true).value, -5.0 * kMm);
}

TEST(MotionEffects, CoordinatedTurnGivesNoLateralPush) {
  for (double fps : kRates) {
    const std::vector<Sample> s = Fly(CoordinatedTurn(30.0, 1.0, 2.0), fps, 10.0);
    EXPECT_LT(std::fabs(PeakOf(s, &Vec3::x, true).value), 0.1 * kMm) << fps;
    EXPECT_LT(std::fabs(PeakOf(s, &Vec3::z, true).value), 0.1 * kMm) << fps;
    EXPECT_LT(PeakOf(s, &Vec3::y, true).value, -1.0 * kMm) << fps;  // 1.15 g does push down
  }
}

TEST(MotionEffects, NoPushStandingOnTheGround) {
  const Profile still = [](double t) {
    MotionInputs in = Level();
    in.bodyVelocity.z = 0.4;  // below 1 kt
    in.groundContact = 1.0;
    in.loadFactor = t > 1.0 ? 1.5 : 1.0;
    return in;
  };
  const std::vector<Sample> s = Fly(still, 60.0, 4.0);
  EXPECT_EQ(PeakOf(s, &Vec3::y, true).value, 0.0);
}

TEST(MotionEffects, LooksIntoTheTurnAndUp) {
  struct Row {
    double bank;
    double look;  // into the turn, degrees
    double tolerance;
  };
  const Row rows[] = {{30.0, 7.5, 1.0}, {-30.0, -7.5, 1.0}, {2.9, 0.0, 0.0}, {-2.9, 0.0, 0.0}, {70.0, 15.0, 1e-3}};
  for (double fps : kRates) {
    for (const Row& r : rows) {
      const std::vector<Sample> s = Fly(CoordinatedTurn(r.bank, 1.0), fps, 8.0);
      const double look = At(s, 8.0, &Vec3::y, false);
      EXPECT_NEAR(look, r.look, r.tolerance + 1e-9) << fps << " bank " << r.bank;
      EXPECT_LE(std::fabs(PeakOf(s, &Vec3::y, false).value), 15.0 + 1e-9) << fps;
      if (r.bank == 30.0) {
        EXPECT_NEAR(At(s, 8.0, &Vec3::x, false), -2.5, 0.5) << fps;  // up
        // Onset time constant: 63 % of the final look.
        double t63 = 0.0;
        for (const Sample& x : s)
          if (t63 == 0.0 && x.look.y >= 0.632 * look) t63 = x.t - 1.0;
        EXPECT_NEAR(t63, 0.5, 0.2 + 1.0 / fps) << fps;
      }
    }
  }
}

TEST(MotionEffects, TurnLookHasHysteresis) {
  // Entered at 3.5 degrees, kept down to 2, gone below it.
  const Profile p = [](double t) {
    MotionInputs in = Level();
    in.bank = t < 1.0 ? 0.0 : (t < 4.0 ? -3.5 : (t < 8.0 ? -2.5 : -1.9));
    return in;
  };
  MotionSettings s = Defaults();
  s.gLoadOn = 0;
  const std::vector<Sample> f = Fly(p, 60.0, 12.0, s);
  EXPECT_GT(At(f, 4.0, &Vec3::y, false), 0.3);
  EXPECT_GT(At(f, 8.0, &Vec3::y, false), 0.05);
  EXPECT_LT(std::fabs(At(f, 12.0, &Vec3::y, false)), 1e-3);
}

Profile Taxi(double speed, double rate, double noise) {
  return [=](double t) {
    MotionInputs in = Level();
    in.groundContact = 1.0;
    in.bodyVelocity.z = speed;
    const int k = static_cast<int>(std::lround(t * 1000.0));
    in.heading = std::fmod(360.0 + rate * t + ((k * 7919) % 3 - 1) * noise, 360.0);
    return in;
  };
}

TEST(MotionEffects, TaxiLooksAheadIntoTheTurn) {
  for (double fps : kRates) {
    const std::vector<Sample> s = Fly(Taxi(5.0, 10.0, 0.0), fps, 4.0);
    EXPECT_NEAR(At(s, 4.0, &Vec3::y, false), 8.0, 2.0) << fps;
    const std::vector<Sample> left = Fly(Taxi(5.0, -10.0, 0.0), fps, 4.0);
    EXPECT_NEAR(At(left, 4.0, &Vec3::y, false), -8.0, 2.0) << fps;
    // Heading noise of half a degree standing still looks nowhere.
    const std::vector<Sample> still = Fly(Taxi(0.0, 0.0, 0.5), fps, 4.0);
    EXPECT_LE(std::fabs(PeakOf(still, &Vec3::y, false).value), 0.5) << fps;
    // Fast on the runway: no look-ahead.
    const std::vector<Sample> fast = Fly(Taxi(25.0, 3.0, 0.0), fps, 4.0);
    EXPECT_EQ(At(fast, 4.0, &Vec3::y, false), 0.0) << fps;
  }
}

TEST(MotionEffects, LevelHeadRollsAgainstTheBank) {
  MotionSettings s = Defaults();
  s.levelHeadOn = 1;
  s.turnLookOn = 0;
  s.gLoadOn = 0;
  const std::vector<Sample> f = Fly(CoordinatedTurn(30.0, 1.0), 60.0, 8.0, s);
  EXPECT_NEAR(At(f, 8.0, &Vec3::z, false), -20.0, 0.05);
  EXPECT_NEAR(At(f, 2.0, &Vec3::z, false), -20.0 * (1.0 - std::exp(-1.0)), 0.3);
  const std::vector<Sample> off = Fly(CoordinatedTurn(30.0, 1.0), 60.0, 8.0, Defaults());
  EXPECT_LT(std::fabs(PeakOf(off, &Vec3::z, false).value), 2.0);  // off by default: only the g tilt
}

// Descending at sink fpm with the nose `noseUp` degrees up, touching down at t0.
Profile Landing(double sinkFpm, double t0, double noseUp = 3.0, double noseDownAfter = 1.0) {
  return [=](double t) {
    MotionInputs in = Level();
    const double th = noseUp * 0.01745329251944;
    double pitchUp = noseUp;
    if (t >= t0) pitchUp = t < t0 + noseDownAfter ? noseUp : (t < t0 + noseDownAfter + 1.0 ? noseUp * (1.0 - (t - t0 - noseDownAfter)) : 0.0);
    in.pitch = -pitchUp;
    const double sink = t < t0 ? sinkFpm * kFpm : 0.0;
    // Body velocities whose local vertical speed is -sink.
    in.bodyVelocity.z = 60.0;
    in.bodyVelocity.y = (-sink - 60.0 * std::sin(th)) / std::cos(th);
    if (t >= t0) in.bodyVelocity.y = -60.0 * std::tan(pitchUp * 0.01745329251944);
    in.groundContact = t >= t0 ? 1.0 : 0.0;
    in.altitude = t < t0 ? 10.0 + sink * (t0 - t) : 10.0;
    return in;
  };
}

// Dominant frequency from the zero crossings of the pitch in the first second.
double CrossingFrequency(const std::vector<Sample>& s, double t0, double base) {
  int crossings = 0;
  double first = 0.0, last = 0.0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i].t < t0 || s[i].t > t0 + 1.0) continue;
    const double a = s[i - 1].look.x - base, b = s[i].look.x - base;
    if ((a < 0.0) != (b < 0.0)) {
      if (crossings == 0) first = s[i].t;
      last = s[i].t;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) / 2.0 / (last - first) : 0.0;
}

TEST(MotionEffects, TouchdownNodsByItsSinkRate) {
  struct Row {
    double fpm;
    double strength;
  };
  const Row rows[] = {{100.0, 0.2}, {300.0, 0.6}, {500.0, 1.0}, {600.0, 1.0}, {50.0, 0.2}};
  MotionSettings s = Defaults();
  s.gLoadOn = 0;  // the nod alone
  s.turnLookOn = 0;
  s.taxiLookOn = 0;
  for (double fps : {30.0, 60.0, 120.0}) {
    for (const Row& r : rows) {
      MotionState m = {};
      // The nose stays up: no nose gear bump within what is measured.
      const std::vector<Sample> f = Fly(Landing(r.fpm, 3.0, 3.0, 10.0), fps, 6.0, s, &m);
      EXPECT_EQ(m.touchdowns, 1) << r.fpm;
      EXPECT_NEAR(m.touchdownStrength, r.strength, 1e-6) << fps << " " << r.fpm;
      EXPECT_NEAR(m.touchdownSink, r.fpm, r.fpm * 0.01) << fps;
      const Peak p = PeakOf(f, &Vec3::x, false, 3.0);
      EXPECT_NEAR(p.value, 2.2 * r.strength, 0.5 * r.strength) << fps << " " << r.fpm;
      EXPECT_LE(std::fabs(PeakOf(f, &Vec3::z, false, 3.0).value), 3.75) << fps;
      EXPECT_LE(std::fabs(PeakOf(f, &Vec3::y, true, 3.0).value), 0.030) << fps;
      EXPECT_LT(std::fabs(At(f, 4.5, &Vec3::x, false)), 0.1 * std::fabs(p.value)) << fps;
      const double hz = CrossingFrequency(f, 3.0, 0.0);
      EXPECT_GE(hz, 3.0) << fps;
      EXPECT_LE(hz, 4.0) << fps;
      EXPECT_NEAR(m.thumpStrength, r.strength, 1e-6);
    }
  }
}

TEST(MotionEffects, NoseGearGivesASecondSmallerBump) {
  MotionSettings s = Defaults();
  s.gLoadOn = 0;
  const std::vector<Sample> f = Fly(Landing(500.0, 3.0, 4.0, 1.5), 60.0, 8.0, s);
  const Peak main = PeakOf(f, &Vec3::x, false, 3.0);
  const Peak nose = PeakOf(f, &Vec3::x, false, 4.8);
  EXPECT_LT(main.time, 3.5);
  EXPECT_GT(nose.time, 5.0);  // the nose comes down from 4.5 s to 5.5 s
  EXPECT_GT(std::fabs(nose.value), 0.3);
  EXPECT_LT(std::fabs(nose.value), std::fabs(main.value));
  // A flat landing has no second bump.
  const std::vector<Sample> flat = Fly(Landing(500.0, 3.0, 0.5, 1.0), 60.0, 8.0, s);
  EXPECT_LT(std::fabs(PeakOf(flat, &Vec3::x, false, 4.8).value), 0.05);
}

TEST(MotionEffects, TaxiBumpsAndLowBouncesDoNotLand) {
  // Wheels off for 0.3 s at a time while taxiing: never armed.
  const Profile bumpy = [](double t) {
    MotionInputs in = Level();
    in.bodyVelocity.z = 8.0;
    in.bodyVelocity.y = -1.0;
    in.groundContact = std::fmod(t, 1.0) < 0.3 ? 0.0 : 1.0;
    return in;
  };
  MotionState m = {};
  Fly(bumpy, 60.0, 10.0, Defaults(), &m);
  EXPECT_EQ(m.touchdowns, 0);

  // A landing, then a bounce 0.6 s long and 0.5 m high within the second.
  const Profile bounce = [](double t) {
    MotionInputs in = Landing(500.0, 3.0)(t);
    if (t >= 3.2 && t < 3.8) {
      in.groundContact = 0.0;
      in.altitude = 10.5;
    }
    return in;
  };
  MotionState b = {};
  Fly(bounce, 60.0, 6.0, Defaults(), &b);
  EXPECT_EQ(b.touchdowns, 1);
  // The same bounce 2 m high lands twice.
  const Profile high = [&](double t) {
    MotionInputs in = bounce(t);
    if (t >= 3.2 && t < 3.8) in.altitude = 12.0;
    return in;
  };
  MotionState h = {};
  Fly(high, 60.0, 6.0, Defaults(), &h);
  EXPECT_EQ(h.touchdowns, 2);
}

TEST(MotionEffects, GivesWayToThePilotAndComesBack) {
  for (double fps : kRates) {
    MotionState m = {};
    m.settings = Defaults();
    const Profile turn = CoordinatedTurn(30.0, 0.0);
    const int frames = static_cast<int>(std::lround(12.0 * fps));
    double inputAt = 6.0, below10 = -1.0, back = -1.0, maxHeld = 0.0;
    double before = 0.0;
    for (int k = 0; k <= frames; ++k) {
      const double t = k / fps;
      if (std::fabs(t - inputAt) < 0.5 / fps) {
        before = m.look.y;
        NoteMotionPilotInput(&m);
      }
      StepMotionEffects(&m, turn(t), 1.0 / fps);
      if (t > inputAt && below10 < 0.0 && std::fabs(m.look.y) < 0.1 * before) below10 = t - inputAt;
      if (t > inputAt + 0.2 && t < inputAt + 2.0) maxHeld = std::fmax(maxHeld, std::fabs(m.look.y));
      if (t > inputAt + 2.0 && back < 0.0 && m.weight >= 1.0) back = t - inputAt;
    }
    EXPECT_GT(before, 7.0) << fps;
    EXPECT_GT(below10, 0.0) << fps;
    EXPECT_LE(below10, 0.2) << fps;
    EXPECT_LT(maxHeld, 0.1 * before) << fps;
    EXPECT_NEAR(back, 3.0, 0.2) << fps;
  }
}

TEST(MotionEffects, HeldMouseButtonHoldsTheEffectsStill) {
  MotionState m = {};
  m.settings = Defaults();
  const Profile turn = CoordinatedTurn(30.0, 0.0);
  double t = 0.0;
  for (; t < 5.0; t += 1.0 / 60.0) StepMotionEffects(&m, turn(t), 1.0 / 60.0);
  m.buttonsHeld = 1;
  for (int k = 0; k < 12; ++k, t += 1.0 / 60.0) StepMotionEffects(&m, turn(t), 1.0 / 60.0);  // 0.2 s
  const Vec3 held = m.look;
  double moved = 0.0;
  for (int k = 0; k < 600; ++k, t += 1.0 / 60.0) {
    StepMotionEffects(&m, turn(t), 1.0 / 60.0);
    moved = std::fmax(moved, std::fabs(m.look.y - held.y) + std::fabs(m.look.x - held.x) +
                                 std::fabs(m.look.z - held.z));
  }
  EXPECT_LE(moved, 0.05);
}

// A seeded random sequence of manoeuvres: loads, banks, accelerations, landings.
TEST(MotionEffects, NoDriftAfterAnHourOfManoeuvres) {
  MotionState m = {};
  m.settings = Defaults();
  m.settings.levelHeadOn = 1;
  unsigned state = 7;
  auto r = [&]() {
    state = state * 1103515245u + 12345u;
    return ((state >> 16) & 0x7FFF) / 32767.0;
  };
  MotionInputs in = Level();
  double heading = 0.0;
  const double fps = 60.0;
  double targetLoad = 1.0, targetBank = 0.0, targetSpeed = 60.0;
  for (int k = 0; k < static_cast<int>(3600 * fps); ++k) {
    if (k % 120 == 0) {
      targetLoad = 0.0 + 3.0 * r();
      targetBank = -60.0 + 120.0 * r();
      targetSpeed = 30.0 + 60.0 * r();
      in.groundContact = r() < 0.1 ? 1.0 : 0.0;
      in.bodyVelocity.y = -5.0 * r();
      in.bodyVelocity.x = -2.0 + 4.0 * r();
    }
    in.loadFactor += (targetLoad - in.loadFactor) * 0.05;
    in.bank += (targetBank - in.bank) * 0.05;
    in.bodyVelocity.z += (targetSpeed - in.bodyVelocity.z) * 0.02;
    heading += -in.bank * 0.02;
    in.heading = std::fmod(heading + 3600000.0, 360.0);
    in.pitch = -5.0 + 10.0 * r() * 0.1;
    StepMotionEffects(&m, in, 1.0 / fps + 0.004 * (r() - 0.5));
  }
  const MotionInputs level = Level();
  for (int k = 0; k < static_cast<int>(30 * fps); ++k) {
    MotionInputs l = level;
    l.heading = in.heading;
    StepMotionEffects(&m, l, 1.0 / fps);
  }
  EXPECT_LT(std::fabs(m.eye.x) + std::fabs(m.eye.y) + std::fabs(m.eye.z), 0.5 * kMm);
  EXPECT_LT(std::fabs(m.look.x) + std::fabs(m.look.y) + std::fabs(m.look.z), 0.05);
}

// The continuous models, integrated finely (Runge-Kutta, 10 kHz) from their
// equations, beside the frames at each rate.
struct Continuous {
  double x = 0, v = 0, L = 0;  // spring, its speed, the sustained part
  double look = 0;
  void Step(double u, double turn, double h) {
    auto d = [&](double x_, double v_, double L_, double* dx, double* dv, double* dL) {
      const double drive = u - 0.8 * L_;
      *dx = v_;
      *dv = 100.0 * (drive - x_) - 2.0 * 0.6 * 10.0 * v_;
      *dL = (u - L_) / 2.0;
    };
    double k[4][3];
    d(x, v, L, &k[0][0], &k[0][1], &k[0][2]);
    d(x + h / 2 * k[0][0], v + h / 2 * k[0][1], L + h / 2 * k[0][2], &k[1][0], &k[1][1], &k[1][2]);
    d(x + h / 2 * k[1][0], v + h / 2 * k[1][1], L + h / 2 * k[1][2], &k[2][0], &k[2][1], &k[2][2]);
    d(x + h * k[2][0], v + h * k[2][1], L + h * k[2][2], &k[3][0], &k[3][1], &k[3][2]);
    x += h / 6 * (k[0][0] + 2 * k[1][0] + 2 * k[2][0] + k[3][0]);
    v += h / 6 * (k[0][1] + 2 * k[1][1] + 2 * k[2][1] + k[3][1]);
    L += h / 6 * (k[0][2] + 2 * k[1][2] + 2 * k[2][2] + k[3][2]);
    look += (turn - look) * (1.0 - std::exp(-h / 0.5));
  }
};

TEST(MotionEffects, EachFrameIsTheContinuousModelAtThatInstant) {
  // Load in g above 1 and bank over time; a step is put halfway between
  // the frames around it in the model: the frames cannot see when between
  // them it came.
  struct Row {
    const char* what;
    std::function<double(double)> seen;               // what the frames read at t
    std::function<double(double, double)> model;      // (t, frame time): the model's input
  };
  const Row rows[] = {
      {"step", [](double t) { return t > 1.0 + 1e-9 ? 0.8 : 0.0; },
       [](double t, double h) { return t > 1.0 + h / 2.0 ? 0.8 : 0.0; }},
      {"ramp", [](double t) { return t < 1.0 ? 0.0 : (t < 2.0 ? 0.8 * (t - 1.0) : 0.8); },
       [](double t, double) { return t < 1.0 ? 0.0 : (t < 2.0 ? 0.8 * (t - 1.0) : 0.8); }},
      {"sine", [](double t) { return 0.5 * std::sin(2.0 * 3.141592653589793 * 0.5 * t); },
       [](double t, double) { return 0.5 * std::sin(2.0 * 3.141592653589793 * 0.5 * t); }},
  };
  MotionSettings s = Defaults();
  s.turnLookOn = 0;
  s.taxiLookOn = 0;
  s.touchdownOn = 0;
  for (const Row& r : rows) {
    for (double fps : kRates) {
      const double h = 1.0 / fps;
      MotionState m = {};
      m.settings = s;
      Continuous c;
      const double fine = 1e-4;
      double tc = 0.0, worst = 0.0, peak = 0.0;
      for (int k = 0; k <= static_cast<int>(std::lround(6.0 * fps)); ++k) {
        const double t = k * h;
        while (tc < t - fine / 2) {
          c.Step(r.model(tc + fine / 2, h), 0.0, fine);
          tc += fine;
        }
        MotionInputs in = Level();
        in.loadFactor = 1.0 + r.seen(t);
        StepMotionEffects(&m, in, h);
        const double model = -0.015 * c.x;
        peak = std::fmax(peak, std::fabs(model));
        worst = std::fmax(worst, std::fabs(m.eye.y - model));
      }
      EXPECT_LE(worst / peak, fps < 20.0 ? 0.05 : 0.01) << r.what << " at " << fps;
    }
  }
}

TEST(MotionEffects, BankAndLookFollowTheirModelAtEveryRate) {
  MotionSettings s = Defaults();
  s.gLoadOn = 0;
  for (double fps : kRates) {
    // A bank ramp from 0 to 30 degrees over 3 s.
    const Profile p = [](double t) {
      MotionInputs in = Level();
      in.bank = -std::fmin(30.0, 10.0 * std::fmax(0.0, t - 1.0));
      return in;
    };
    const std::vector<Sample> f = Fly(p, fps, 8.0, s);
    // The look's model: 7.5/28 per degree beyond 2, once past 3, at 0.5 s.
    Continuous c;
    double tc = 0.0, worst = 0.0, on = 0;
    for (const Sample& x : f) {
      while (tc < x.t - 1e-5) {
        const double b = std::fmin(30.0, 10.0 * std::fmax(0.0, tc + 5e-5 - 1.0));
        if (b >= 3.0) on = 1;
        c.Step(0.0, on ? 7.5 / 28.0 * (b - 2.0) : 0.0, 1e-4);
        tc += 1e-4;
      }
      worst = std::fmax(worst, std::fabs(x.look.y - c.look));
    }
    EXPECT_LE(worst / 7.5, fps < 20.0 ? 0.05 : 0.01) << fps;
  }
}

TEST(MotionEffects, LongPauseIsOneShortStep) {
  MotionState m = {};
  m.settings = Defaults();
  StepMotionEffects(&m, Level(), 1.0 / 60.0);
  MotionInputs pull = Level();
  pull.loadFactor = 2.0;
  StepMotionEffects(&m, pull, 600.0);
  EXPECT_NEAR(m.clock, 1.0 / 60.0 + 0.1, 1e-12);
  EXPECT_TRUE(std::isfinite(m.eye.y));
  StepMotionEffects(&m, pull, -5.0);  // a clock that went back moves nothing
  EXPECT_NEAR(m.clock, 1.0 / 60.0 + 0.1, 1e-12);
}

TEST(MotionEffects, BrokenInputsKeepTheLastGoodOnes) {
  MotionState m = {};
  m.settings = Defaults();
  for (int k = 0; k < 60; ++k) StepMotionEffects(&m, Level(), 1.0 / 60.0);
  MotionInputs bad = Level();
  bad.loadFactor = NAN;
  bad.bank = INFINITY;
  bad.bodyVelocity.z = NAN;
  for (int k = 0; k < 60; ++k) StepMotionEffects(&m, bad, 1.0 / 60.0);
  EXPECT_TRUE(std::isfinite(m.eye.x) && std::isfinite(m.eye.y) && std::isfinite(m.eye.z));
  EXPECT_TRUE(std::isfinite(m.look.x) && std::isfinite(m.look.y) && std::isfinite(m.look.z));
  EXPECT_LT(std::fabs(m.eye.y), 1e-6);
}

}  // namespace
