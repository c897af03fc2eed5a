// The fly-by camera: the tower view waits beside the flight path.
#pragma once
#include "math/types.h"

struct FeatureContext;
struct Settings;

struct FlyByState {
  GeoPoint placement;       // where the camera was put down last
  double placementHeading;  // the aircraft's heading then, degrees
  int side;                 // +1 right of the flight path, -1 left, 0 not chosen yet
  double distance;          // metres ahead
  float countdown;          // s to the next placement
  int countdownDuration;    // FlyByDuration when the countdown started
  int counting;             // 1 once a placement has started a countdown
};

// Clears the fly-by's own state (the module's reset).
void ResetFlyBy();
const FlyByState& FlyBy();
// One frame of the fly-by camera; frameDt is the frame clock's step.
void RunFlyByStep(const FeatureContext& c, float frameDt);
// On and off; switching it on turns the approach view off.
void ToggleFlyBy(Settings* s);
