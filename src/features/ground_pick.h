// The point of the ground under the mouse cursor, as seen in the cockpit
// view that the view engine drives.
#pragma once
#include "math/types.h"

struct FeatureContext;

// 1 when a ground point was found and written into *point (altitude: the
// ground elevation below the aircraft, feet); 0 leaves *point unchanged.
int GroundPick(const FeatureContext& c, GeoPoint* point);
