// Flying the aircraft state the motion effects read: a coordinated turn, a
// pull, a descent at a sink rate, the wheels meeting the ground and a taxi
// turn. Each `motion` line sets the variables consistently (attitude, body
// velocities, load factor, ground contact) and, until the next one, moves
// them on at every frame by the frame's time: the heading at the turn rate,
// the altitude at the sink rate.
#include <cmath>
#include <cstring>

#include "scenario.h"

namespace {

const double kG = 9.80665;
const double kKnot = 0.514444;       // m/s
const double kFootPerSecond = 0.3048;  // m/s
const double kFpm = 0.3048 / 60.0;   // m/s
const double kRad = 0.01745329251944;
const double kLoadScale = 624.0;

enum Mode { kNone, kFlying, kGround };

struct MotionFlight {
  Mode mode;
  double speed;      // m/s along the body
  double bankRight;  // degrees
  double turnRate;   // deg/s of heading
  double sink;       // m/s down
  double pitchUp;    // degrees nose up
  double load;       // g; 0: from the bank
};
MotionFlight g_flight = {kNone, 60.0, 0.0, 0.0, 0.0, 0.0, 0.0};

// The variables of the state as it stands (the heading and altitude move on
// in ApplyMotionFlight).
void WriteState() {
  const MotionFlight& f = g_flight;
  const double th = f.pitchUp * kRad;
  // Body velocities whose local vertical speed is -sink at this pitch.
  const double forward = f.speed;
  const double up = (-f.sink - forward * std::sin(th)) / std::cos(th);
  SetVar(551, forward / kFootPerSecond);
  SetVar(552, 0.0);
  SetVar(553, up / kFootPerSecond);
  SetVar(77, -f.pitchUp);   // the host counts nose down positive
  SetVar(79, -f.bankRight);  // and a right bank negative
  const double load = f.load != 0.0 ? f.load : 1.0 / std::cos(f.bankRight * kRad);
  SetVar(351, load * kLoadScale);
  SetVar(60, f.mode == kGround ? 1.0 : 0.0);
}

bool Number(const Line& l, int i, double* v) { return i < l.count && ParseDouble(l.token[i], v); }

// motion level|turn|pull|descend|touchdown|taxi|off ...
int Motion(const Line& l, int first) {
  MotionFlight& f = g_flight;
  const char* what = l.token[first];
  double a = 0.0, b = 0.0;
  if (std::strcmp(what, "off") == 0) {
    f.mode = kNone;
    return 1;
  }
  if (std::strcmp(what, "level") == 0) {
    if (l.count > first + 1 && !Number(l, first + 1, &a)) return 0;
    f = MotionFlight{kFlying, l.count > first + 1 ? a * kKnot : f.speed, 0.0, 0.0, 0.0, 0.0, 0.0};
  } else if (std::strcmp(what, "turn") == 0) {
    if (!Number(l, first + 1, &a) || std::fabs(a) >= 80.0) return 0;
    f.mode = kFlying;
    f.bankRight = a;
    f.sink = 0.0;
    f.load = 0.0;
    // Coordinated: the heading turns at g tan(bank) / V.
    f.turnRate = kG * std::tan(a * kRad) / f.speed / kRad;
  } else if (std::strcmp(what, "pull") == 0) {
    if (!Number(l, first + 1, &a)) return 0;
    f.mode = kFlying;
    f.load = a;
  } else if (std::strcmp(what, "descend") == 0) {
    if (!Number(l, first + 1, &a)) return 0;
    if (l.count > first + 2 && !Number(l, first + 2, &b)) return 0;
    f.mode = kFlying;
    f.sink = a * kFpm;
    f.pitchUp = l.count > first + 2 ? b : 3.0;
    f.bankRight = 0.0;
    f.turnRate = 0.0;
    f.load = 1.0;
  } else if (std::strcmp(what, "touchdown") == 0) {
    f.mode = kGround;
    f.sink = 0.0;
    f.bankRight = 0.0;
    f.turnRate = 0.0;
    f.load = 1.0;
    if (l.count > first + 1 && !Number(l, first + 1, &f.pitchUp)) return 0;
    SetVar(2, GetVar(73) * 256.0);  // the ground right under the wheels
  } else if (std::strcmp(what, "taxi") == 0) {
    if (!Number(l, first + 1, &a) || !Number(l, first + 2, &b)) return 0;
    f = MotionFlight{kGround, a * kKnot, 0.0, b, 0.0, 0.0, 1.0};
    SetVar(2, GetVar(73) * 256.0);
  } else {
    return 0;
  }
  WriteState();
  return 1;
}

const CommandRow kRows[] = {
    {"motion", "motion level [KT]|turn BANK|pull G|descend FPM [PITCH]|touchdown [PITCH]|taxi KT DEG_S|off",
     1, 3, Motion},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace

void ApplyMotionFlight(double dt) {
  const MotionFlight& f = g_flight;
  if (f.mode == kNone) return;
  double heading = std::fmod(GetVar(86) + f.turnRate * dt, 360.0);
  if (heading < 0.0) heading += 360.0;
  SetVar(86, heading);
  if (f.sink != 0.0) SetVar(73, GetVar(73) - f.sink * dt);
  WriteState();
}
