// The own aircraft's position as the camera features use it.
#pragma once
#include "host/aircraft_state.h"
#include "math/types.h"

inline GeoPoint AircraftPosition(const AircraftState& a) {
  GeoPoint p = {a.latitude, a.longitude, a.altitude};
  return p;
}
