// Head latency, ground turbulence, buffeting, overspeed and spot turbulence.
#pragma once

struct ViewEngine;

// Host variable values the eyepoint update read for this update.
struct HeadEffectInputs {
  double groundContact;   // kVarGroundContact
  double overspeed;       // kVarOverspeed
  double pitch;           // kVarPitch
  double bank;            // kVarBank
  double heading;         // kVarHeading
  double buffetSource;    // kVarBuffetSource
  double speed;           // kVarSpeed
};

// h: height above ground in feet.
void ApplyHeadEffects(ViewEngine* engine, const HeadEffectInputs& in, double h);
