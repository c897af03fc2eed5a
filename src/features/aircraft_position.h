// The own aircraft's position as the camera features use it.
#pragma once
#include <cmath>

#include "host/aircraft_state.h"
#include "host/host_vars.h"
#include "math/magnitude.h"
#include "math/types.h"
#include "math/units.h"

inline GeoPoint AircraftPosition(const AircraftState& a) {
  GeoPoint p = {a.latitude, a.longitude, a.altitude};
  return p;
}

// Whether the fly-by and approach cameras can follow the aircraft in this
// frame: a position, attitude, track or speed that is not a number, or a
// latitude past a pole, would put the camera at 0 N 0 E or anywhere. The
// longitude is not range-checked (east ones arrive in [-2pi, -pi)).
inline int CamerasCanFollow(const AircraftState& a) {
  return std::isfinite(a.latitude) && Abs(a.latitude) <= kHalfPi && std::isfinite(a.longitude) &&
         std::isfinite(a.altitude) && std::isfinite(a.pitch) && std::isfinite(a.heading) &&
         std::isfinite(a.groundTrack) && std::isfinite(HostVarValue(kVarSpeed));
}
