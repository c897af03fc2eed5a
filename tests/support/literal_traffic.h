// The traffic step's measurement written out as plainly as it is stated,
// one call per operation for each aircraft: the reference that the hoisted
// form of the module must match bit for bit, and its benchmark baseline.
#pragma once
#include <cmath>

#include "engine/traffic_list.h"
#include "host/aircraft_state.h"
#include "host/host_records.h"
#include "math/geodesy.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

inline void LiteralMeasureTraffic(TrafficItem* item, const AircraftState& own, const Settings& s) {
  const SpherePoint origin = {own.latitude, own.longitude, own.altitude * 0.3048 + 6367310.0};
  const SpherePoint p = {item->latitude, item->longitude, item->altitude * 0.3048 + 6367310.0};
  Vec3 offset = GeoToLocal(p, origin);
  RotateY(offset, -own.heading * kDegToRad);
  RotateX(offset, -own.pitch * kDegToRad);
  RotateZ(offset, -own.bank * kDegToRad);
  item->offset[0] = offset.x;
  item->offset[1] = offset.y;
  item->offset[2] = offset.z;
  item->distance = Length(offset);
  if (s.MaxTrackDistance * 1852.0 < item->distance) item->excluded = 1;
  if (own.heightAboveGround > 10.0 && std::fabs(item->altitude - own.groundAltitude) < 500.0) item->excluded = 1;
}
