// Head latency, ground turbulence, buffeting, overspeed and spot turbulence.
#pragma once

struct ViewEngine;

// Host variable values the eyepoint update read for this update.
struct HeadEffectInputs {
  double groundContact;   // 60
  double overspeed;       // 68
  double pitch;           // 77
  double bank;            // 79
  double heading;         // 86
  double buffetSource;    // 349
  double speed;           // 832
};

// h: height above ground in feet.
void ApplyHeadEffects(ViewEngine* engine, const HeadEffectInputs& in, double h);
