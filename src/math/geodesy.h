// Positions on a spherical Earth.
#pragma once
#include "math/types.h"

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

// The view engine's degree forms: (latitude, longitude) in degrees.
Vec3 GeoToEarthCentredDegrees(double latitude, double longitude, double radius);
// a and b hold (latitude, longitude, radius) in x, y, z.
Vec3 GeoToLocalDegrees(const Vec3& a, const Vec3& b);
// position holds (latitude, longitude) in x, y; returns (latitude, longitude, 6367310.0).
Vec3 LocalToGeoDegrees(const Vec3& position, const Vec3& offset);
