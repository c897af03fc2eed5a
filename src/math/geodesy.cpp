#include "math/geodesy.h"

#include <cmath>

#include "math/vec3.h"

static double ClampUnit(double v) {
  if (v > 1.0) return 1.0;
  if (v < -1.0) return -1.0;
  return v;
}

void GreatCircle(const GeoPoint& from, const GeoPoint& to, double* distance, double* course) {
  double dLon = to.longitude - from.longitude;
  if (std::fabs(dLon) > kPi) {
    // Go the short way round, across the antimeridian.
    const double shortWay = 2.0 * kPi - std::fabs(dLon);
    dLon = dLon > 0.0 ? -shortWay : shortWay;
  }

  // Rounding can push the cosine just past +-1 for identical or
  // meridian-aligned positions; acos would then give NaN.
  const double c = std::acos(ClampUnit(std::cos(dLon) * std::cos(to.latitude) * std::cos(from.latitude) +
                                       std::sin(to.latitude) * std::sin(from.latitude)));
  if (c == kPi) {
    // Antipodal: every course is a shortest one.
    *distance = 0.0;
    *course = 0.0;
    return;
  }
  *distance = std::fabs(c) * kRadToDeg * 60.0 * 1852.0;

  const double denominator = std::cos(from.latitude) * std::sin(c);
  if (denominator == 0.0) {
    // Identical positions: no course.
    *course = 0.0;
    return;
  }
  const double cosCourse = (std::sin(to.latitude) - std::sin(from.latitude) * std::cos(c)) / denominator;
  const double a = std::acos(ClampUnit(cosCourse)) * kRadToDeg;
  *course = dLon < 0.0 ? 360.0 - a : a;
}

Vec3 GeoToEarthCentred(const SpherePoint& p) {
  Vec3 v = {0.0, 0.0, -p.radius};
  RotateX(v, p.latitude);
  RotateY(v, -p.longitude);
  return v;
}

Vec3 GeoToLocal(const SpherePoint& p, const SpherePoint& origin) {
  const Vec3 a = GeoToEarthCentred(p);
  const Vec3 b = GeoToEarthCentred(origin);
  Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
  RotateY(d, origin.longitude);
  RotateX(d, -origin.latitude);
  RotateX(d, kHalfPi);
  return d;
}

GeoPoint LocalToGeo(const GeoPoint& origin, const Vec3& offset) {
  Vec3 v = {offset.x, kEarthRadius, offset.z};
  RotateX(v, -kHalfPi);
  RotateX(v, origin.latitude);
  RotateY(v, -origin.longitude);
  RotateY(v, kPi);
  const Vec3 centre = {0.0, 0.0, 0.0};
  const double longitude = -HeadingTo(centre, v);
  RotateY(v, longitude);
  const double latitude = -PitchTo(centre, v);
  GeoPoint result = {latitude, longitude, 0.0};
  return result;
}
