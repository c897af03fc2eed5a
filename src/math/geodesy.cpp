#include "math/geodesy.h"

#include <cmath>

#include "math/magnitude.h"
#include "math/vec3.h"

static double ClampUnit(double v) {
  if (v > 1.0) return 1.0;
  if (v < -1.0) return -1.0;
  return v;
}

void GreatCircle(const GeoPoint& from, const GeoPoint& to, double* distance, double* course) {
  double dLon = to.longitude - from.longitude;
  if (Abs(dLon) > kPi) {
    // Go the short way round, across the antimeridian.
    const double shortWay = 2.0 * kPi - Abs(dLon);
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
  *distance = Abs(c) * kRadToDeg * 60.0 * kMetresPerNauticalMile;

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

namespace {

// The view engine's degree forms carry their own values for pi/2 and pi.
struct SphereConstants {
  double halfPi;
  double pi;
};
const SphereConstants kExact = {kHalfPi, kPi};
const SphereConstants kViewForms = {1.5707963267496, 3.1415926534992};

Vec3 EarthCentred(double latitude, double longitude, double radius) {
  Vec3 v = {0.0, 0.0, -radius};
  RotateX(v, latitude);
  RotateY(v, -longitude);
  return v;
}

// The offset of a from b (radians, radius in metres) in b's local frame.
Vec3 LocalOffset(double aLatitude, double aLongitude, double aRadius, double bLatitude, double bLongitude,
                 double bRadius, const SphereConstants& k) {
  const Vec3 pa = EarthCentred(aLatitude, aLongitude, aRadius);
  const Vec3 pb = EarthCentred(bLatitude, bLongitude, bRadius);
  Vec3 d = {pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
  RotateY(d, bLongitude);
  RotateX(d, -bLatitude);
  RotateX(d, k.halfPi);
  return d;
}

// The point on the sphere under a local offset from an origin, as a vector
// from the Earth's centre turned so that its longitude is measured about y.
Vec3 OffsetOnSphere(double latitude, double longitude, const Vec3& offset, const SphereConstants& k) {
  Vec3 v = {offset.x, kEarthRadius, offset.z};
  RotateX(v, -k.halfPi);
  RotateX(v, latitude);
  RotateY(v, -longitude);
  RotateY(v, k.pi);
  return v;
}

const Vec3 kCentre = {0.0, 0.0, 0.0};

}  // namespace

Vec3 GeoToEarthCentred(const SpherePoint& p) { return EarthCentred(p.latitude, p.longitude, p.radius); }

Vec3 GeoToLocal(const SpherePoint& p, const SpherePoint& origin) {
  return LocalOffset(p.latitude, p.longitude, p.radius, origin.latitude, origin.longitude, origin.radius, kExact);
}

GeoPoint LocalToGeo(const GeoPoint& origin, const Vec3& offset) {
  Vec3 v = OffsetOnSphere(origin.latitude, origin.longitude, offset, kExact);
  const double longitude = -HeadingTo(kCentre, v);
  RotateY(v, longitude);
  const double latitude = -PitchTo(kCentre, v);
  GeoPoint result = {latitude, longitude, 0.0};
  return result;
}

Vec3 GeoToEarthCentredDegrees(double latitude, double longitude, double radius) {
  return EarthCentred(latitude * kDegToRad, longitude * kDegToRad, radius);
}

Vec3 GeoToLocalDegrees(const Vec3& a, const Vec3& b) {
  return LocalOffset(a.x * kDegToRad, a.y * kDegToRad, a.z, b.x * kDegToRad, b.y * kDegToRad, b.z, kViewForms);
}

Vec3 LocalToGeoDegrees(const Vec3& position, const Vec3& offset) {
  Vec3 q = OffsetOnSphere(position.x * kDegToRad, position.y * kDegToRad, offset, kViewForms);
  const double h = -HeadingTo(kCentre, q);
  RotateY(q, h);
  const double p = -LevelPitchTo(kCentre, q);
  Vec3 result = {p * kRadToDeg, h * kRadToDeg, kEarthRadius};
  while (result.y > 180.0) result.y -= 360.0;
  while (result.y < -180.0) result.y += 360.0;
  return result;
}
