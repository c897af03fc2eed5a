// The scenery padlock view: the pilot's head stays on a fixed point.
#pragma once
#include "math/types.h"

struct FeatureContext;
struct Settings;

// Clears the padlock point (the module's reset).
void ResetSceneryPadlock();
// The point the head is kept on (set by the ground pick or the setup dialog).
GeoPoint* SceneryPadlockPoint();
void RunSceneryPadlockStep(const FeatureContext& c);
// On and off; switching it on turns the traffic track view off.
void ToggleSceneryPadlock(Settings* s);
