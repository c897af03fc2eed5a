// Positions on a spherical Earth.
#pragma once
#include "host/host_types.h"

const double kEarthRadius = 6367310.0;

// Latitude, longitude in radians; radius in metres from the Earth's centre.
struct SpherePoint {
  double latitude;
  double longitude;
  double radius;
};

void GreatCircle(const GeoPoint& from, const GeoPoint& to, double* distance, double* course);
Vec3 GeoToEarthCentred(const SpherePoint& p);
Vec3 GeoToLocal(const SpherePoint& p, const SpherePoint& origin);
GeoPoint LocalToGeo(const GeoPoint& origin, const Vec3& offset);
