// The fly-by camera: the tower view waits beside the flight path.
#pragma once

struct FeatureContext;
struct Settings;

// Clears the fly-by's own state (the module's reset).
void ResetFlyBy();
// One frame of the fly-by camera; frameDt is the frame clock's step.
void RunFlyByStep(const FeatureContext& c, float frameDt);
// On and off; switching it on turns the approach view off.
void ToggleFlyBy(Settings* s);
