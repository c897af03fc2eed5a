// Motion the pilot feels in the virtual cockpit: the head pushed by the
// specific force and washed out, looking into the turn and ahead while
// taxiing, the head kept level, the touchdown, and all of them giving way
// while the pilot looks around. Off unless the user switches them on; they
// add to the eye and look only (never into the engine's own eye and look),
// so that nothing of them stays behind when they fade.
//
// The cockpit eye unit is the metre: the host's eye fields hold metres x 256
// (the engine walks the eye at 1 unit per second, the walking pilot's eye is
// 1.7 of the same units, the stand-in's cockpit seats the pilot 0.5 left of
// the centre line), so one field step is 1/256 m = 3.9 mm. Figures below are
// in metres unless named otherwise.
#pragma once

#include "engine/motion_filters.h"
#include "math/types.h"

// The user's choices, handed over by the frame update before every step.
struct MotionSettings {
  int on;            // master switch
  double intensity;  // 0..2 (0 to 200 %)
  int gLoadOn;
  double gLoadGain;
  double washoutTime;     // s
  double sustainedShare;  // of the sustained force that stays
  int turnLookOn;
  double turnLookGain;
  int taxiLookOn;
  double taxiLookGain;
  int levelHeadOn;
  double levelHeadGain;
  int touchdownOn;
  double touchdownGain;
  int yieldOn;  // give way to the pilot's own looking around
};

// This frame's values of variables the module reads anyway.
struct MotionInputs {
  double loadFactor;     // g (kVarLoadFactor / kHostLoadFactorScale)
  double pitch;          // host degrees, nose down positive (kVarPitch)
  double heading;        // degrees (kVarHeading)
  double bank;           // host degrees, left wing down positive (kVarBank)
  Vec3 bodyVelocity;     // m/s: x right (kVarBodyVelocityX), y up (kVarBodyVelocityY), z forward (kVarBodyVelocityZ)
  double groundContact;  // kVarGroundContact: nonzero on the ground
  double altitude;       // m (kVarAltitude)
};

struct MotionState {
  MotionSettings settings;
  int primed;    // the previous frame's inputs below are valid
  double clock;  // s of the effects' own time (frame steps capped)

  // Previous frame.
  MotionInputs previous;
  double headingUnwrapped;  // degrees, continuous across 360
  Vec3 velocityLocal;       // m/s, x east, y up, z north
  Vec3 force;               // specific force in g: x lateral, y normal (load - 1), z longitudinal
  Vec3 drive;               // what drives the springs: the change plus the share of the sustained force
  double turnRate;          // deg/s from the heading's change
  double groundSpeed;       // m/s

  // 1. G-load displacement.
  FirstOrder sustained[3];  // the force's sustained part (washout low-pass)
  SecondOrder spring[3];    // eye displacement per axis, m (before gain and clip)

  // 2. Looks.
  int turnActive;  // bank beyond the entry threshold, until below the exit
  double turnTarget[2];  // heading, pitch at the previous frame
  FirstOrder turnLook[2];
  double taxiTarget;
  FirstOrder taxiLook;
  double levelTarget;
  FirstOrder levelHead;

  // 3. Touchdown.
  double airTime;            // s since the wheels left the ground
  double sinkBuckets[10];    // largest descent rate (fpm) per 0.05 s, the last 0.5 s
  int sinkBucket;
  double sinkBucketTime;
  double lastContactClock;   // clock at the last touchdown taken
  double contactAltitude;    // m at that touchdown
  double highestSinceContact;  // m, the highest since
  int touchdowns;            // taken so far
  double touchdownSink;      // fpm of the last one
  double touchdownStrength;  // 0.2..1 of the last one
  double noseWatch;          // s left to watch for the nose gear
  SecondOrder thumpPitch;    // degrees
  SecondOrder thumpRoll;
  SecondOrder thumpHeave;    // m
  int thumpPending;          // a touchdown in this frame, for the sound step
  double thumpStrength;

  // 4. Giving way.
  int pilotInput;      // noted since the last step
  int buttonsHeld;     // mouse buttons held in the cockpit window (bits)
  int everYielded;
  double lastInput;    // clock
  double fadeStart;    // clock
  double fadeFrom;     // weight when the fade began
  double weight;       // 0..1 of the effects now

  // The sum this frame, in the cockpit's axes: eye x right, y up, z forward
  // (m); look pitch (down positive), heading (right positive), bank (deg).
  Vec3 eye;
  Vec3 look;
};

// Figures the tests and the manual quote.
const double kMotionMaxStep = 0.1;  // s: a longer frame is taken as this
const double kMotionVerticalLimit = 0.025;
const double kMotionSideLimit = 0.050;

// 1 when the effects are on with an intensity above 0; otherwise the engine
// behaves as without them.
int MotionEffectsActive(const MotionState* m);
// One frame: dt is the frame's time as measured (not capped).
void StepMotionEffects(MotionState* m, const MotionInputs& in, double dt);
// Mouse look, a Pilot command, a preset recall, wheel zoom, the host's own
// view change: the effects fade out and come back once the pilot is done.
void NoteMotionPilotInput(MotionState* m);
// The weight of the effects at the clock's present time (for tests).
double MotionYieldWeight(const MotionState* m);
