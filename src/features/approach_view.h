// The approach view: the tower view watches the final approach from a fixed
// point near the touchdown area.
#pragma once
#include "math/types.h"

struct AircraftState;
struct FeatureContext;
struct Settings;

// Clears the approach point (the module's reset).
void ResetApproachView();
// The approach camera point; the frame update seeds it once per load.
GeoPoint* ApproachPoint();
// Above the transition height: places the point ahead on the ground track.
void RunApproachPlacement(const FeatureContext& c);
// Below the transition height: the tower view camera sits at the point.
void ShowApproachPoint(const FeatureContext& c);
// On and off; switching it on turns the fly-by off.
void ToggleApproachView(Settings* s);
