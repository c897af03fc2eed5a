/*
 * These tests check the sphere geometry functions against hand-computed values and an
 * independently written projection. Three frames meet here: latitude and longitude in radians,
 * Earth-centred axes, and a local frame whose x, y and z are east, up and north of an origin.
 * GreatCircle returns metres and a course in degrees, while the conversions work in radians.
 * GeoToLocal takes the radius from the Earth's centre, whereas LocalToGeo takes a GeoPoint with an
 * altitude. The last test joins the two directions, so a change to an axis sign or to the
 * longitude range shows up there as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/geodesy.h"
#include "math/vec3.h"

#include "support/value_dump.h"
namespace {

// Exact angles in radians (nearest doubles), so that the results below show
// the effect of the conversion factor alone.
const double kOneDegree = 0.017453292519943295;
const double k179Degrees = 3.12413936106985;
const double k47p5Degrees = 0.82903139469730658;
const double k10Degrees = 0.17453292519943295;
const double k122p3Degrees = 2.134537675189065;

void ExpectVecNear(const Vec3& expected, const Vec3& actual, double tolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Offset of p from origin projected on origin's east, up and north directions,
// written out independently of the rotation sequence under test.
Vec3 ProjectOnLocalAxes(const SpherePoint& p, const SpherePoint& origin) {
  // Both points are first placed on Earth-centred axes: longitude 0 on the equator lies at -z, 90
  // degrees east at +x and the North Pole at +y.
  const Vec3 a = {p.radius * std::cos(p.latitude) * std::sin(p.longitude), p.radius * std::sin(p.latitude),
                  -p.radius * std::cos(p.latitude) * std::cos(p.longitude)};
  const Vec3 b = {origin.radius * std::cos(origin.latitude) * std::sin(origin.longitude),
                  origin.radius * std::sin(origin.latitude),
                  -origin.radius * std::cos(origin.latitude) * std::cos(origin.longitude)};
  const Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
  const double sf = std::sin(origin.latitude), cf = std::cos(origin.latitude);
  const double sl = std::sin(origin.longitude), cl = std::cos(origin.longitude);
  // Unit vectors at origin, orthogonal to each other. At latitude 0, longitude 0 they are east (1,
  // 0, 0), up (0, 0, -1) and north (0, 1, 0). The dot products below therefore give metres
  // directly, in the order x east, y up, z north.
  const Vec3 east = {cl, 0, sl};
  const Vec3 up = {cf * sl, sf, -cf * cl};
  const Vec3 north = {-sf * sl, cf, sf * cl};
  const Vec3 r = {Dot(d, east), Dot(d, up), Dot(d, north)};
  return r;
}

}  // namespace

// Courses are degrees clockwise from north, so a westward leg gives 270 and not -90. The
// antimeridian rows demand the short way round: from 179 to -179 degrees is 2 degrees, or 222240
// m, not 358. Tolerances differ per row because the arc cosine loses digits near its ends.
TEST(Geodesy, GreatCircleDistanceAndCourse) {
  struct Case {
    const char* name;
    GeoPoint from;
    GeoPoint to;
    double distance;
    double distanceTolerance;
    double course;
    double courseTolerance;
  } const cases[] = {
      // 60 x 1852 m per degree, times the slightly large radian-to-degree factor.
      {"1 deg east", {0, 0, 0}, {0, kOneDegree, 0}, 111120.000003, 5e-7, 90.0000000026, 1e-10},
      {"1 deg west", {0, 0, 0}, {0, -kOneDegree, 0}, 111120.000003, 5e-7, 269.9999999974, 1e-10},
      {"antimeridian eastward", {0, k179Degrees, 0}, {0, -k179Degrees, 0}, 222240.000006, 5e-7, 90.0, 1e-8},
      {"antimeridian westward", {0, -k179Degrees, 0}, {0, k179Degrees, 0}, 222240.000006, 5e-7, 270.0, 1e-8},
      // Along a meridian the course's arc cosine is ill-conditioned.
      {"due north", {10 * kOneDegree, 20 * kOneDegree, 0}, {11 * kOneDegree, 20 * kOneDegree, 0}, 111120.000003,
       1e-5, 0.0, 1e-4},
      {"due south", {11 * kOneDegree, 20 * kOneDegree, 0}, {10 * kOneDegree, 20 * kOneDegree, 0}, 111120.000003,
       1e-5, 180.0, 1e-4},
      // Initial course toward (1, 1): atan(cos 1 deg) = 44.99564 deg.
      {"north-east", {0, 0, 0}, {kOneDegree, kOneDegree, 0}, 157143.42, 0.01, 44.99564, 1e-5},
      {"north-west", {0, 0, 0}, {kOneDegree, -kOneDegree, 0}, 157143.42, 0.01, 315.00436, 1e-5},
      {"altitude ignored", {0, 0, 1000}, {0, kOneDegree, 99999}, 111120.000003, 5e-7, 90.0000000026, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from -1 makes an output that was left unwritten fail, since no row expects a value
    // near it.
    double distance = -1, course = -1;
    GreatCircle(c.from, c.to, &distance, &course);
    DumpValue("GreatCircle", c.name, "distance", distance);
    DumpValue("GreatCircle", c.name, "course", course);
    EXPECT_NEAR(c.distance, distance, c.distanceTolerance);
    EXPECT_NEAR(c.course, course, c.courseTolerance);
  }
}

// Only a usable range is demanded for these pairs, not a particular value, because rounding can
// push the argument of an arc cosine past 1 or make a divisor vanish.
TEST(Geodesy, GreatCircleIllConditionedCasesGiveNoNaN) {
  struct Case {
    const char* name;
    GeoPoint from;
    GeoPoint to;
  } const cases[] = {
      {"identical on equator", {0, 0, 0}, {0, 0, 0}},
      {"identical mid-latitude", {k47p5Degrees, k10Degrees, 0}, {k47p5Degrees, k10Degrees, 0}},
      {"identical far south", {-1.5690509975, 0.3, 0}, {-1.5690509975, 0.3, 0}},
      {"identical at the pole", {kHalfPi, 0, 0}, {kHalfPi, 0, 0}},
      {"from the pole", {kHalfPi, 0, 0}, {0.5, 1.0, 0}},
      {"to the pole", {0.5, 1.0, 0}, {kHalfPi, 0, 0}},
      {"due north, tiny step", {0.3, 0.2, 0}, {0.3 + 1e-9, 0.2, 0}},
      {"due south, tiny step", {0.3 + 1e-9, 0.2, 0}, {0.3, 0.2, 0}},
      {"due north, long way", {-0.7, -2.0, 0}, {0.9, -2.0, 0}},
      {"nearly antipodal", {0.4, 0, 0}, {-0.4, kPi - 1e-12, 0}},
      {"antipodal on equator", {0, 0, 0}, {0, kPi, 0}},
      {"antipodal through the poles", {kHalfPi, 0, 0}, {-kHalfPi, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double distance = -1, course = -1;
    GreatCircle(c.from, c.to, &distance, &course);
    DumpValue("GreatCircleIllConditioned", c.name, "distance", distance);
    DumpValue("GreatCircleIllConditioned", c.name, "course", course);
    EXPECT_FALSE(std::isnan(distance));
    EXPECT_FALSE(std::isnan(course));
    EXPECT_GE(distance, 0.0);
    // Half a great circle is 180 x 60 x 1852 = 20001600 m; the limit sits just above it.
    EXPECT_LE(distance, 20100000.0);
    EXPECT_GE(course, 0.0);
    // The slightly large radian-to-degree factor can carry a full turn just past 360, so the limit
    // leaves a small margin.
    EXPECT_LE(course, 360.000001);
  }
}

// Exact zeros are required here, for both outputs. A zero distance thus doesn't prove that the
// points coincide: the antipodal pairs on the equator give it too, and a caller can't tell the two
// apart from the result.
TEST(Geodesy, GreatCircleDegenerateCasesGiveZero) {
  struct Case {
    const char* name;
    GeoPoint from;
    GeoPoint to;
  } const cases[] = {
      {"identical", {0, 0, 0}, {0, 0, 0}},
      // The cosine sum rounds to just above 1 here: acos needs its clamp.
      {"identical at 0.0049 rad", {0.0049, 0.2, 0}, {0.0049, 0.2, 0}},
      {"antipodal eastward", {0, 0, 0}, {0, kPi, 0}},
      {"antipodal westward", {0, 0.5, 0}, {0, 0.5 - kPi, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double distance = -1, course = -1;
    GreatCircle(c.from, c.to, &distance, &course);
    EXPECT_EQ(0.0, distance);
    EXPECT_EQ(0.0, course);
  }
}

// The table fixes the direction and sign of each axis; the point after it checks that the radius
// scales all three components when none of them is zero.
TEST(Geodesy, GeoToEarthCentredAxes) {
  struct Case {
    SpherePoint p;
    Vec3 v;
  } const cases[] = {
      {{0, 0, 1}, {0, 0, -1}},           // latitude 0, longitude 0 lies toward -z
      {{0, kHalfPi, 1}, {1, 0, 0}},      // 90 deg east toward +x
      {{kHalfPi, 0, 1}, {0, 1, 0}},      // North Pole toward +y
      {{0, -kHalfPi, 2}, {-2, 0, 0}},
      {{0, kPi, 1}, {0, 0, 1}},
      {{-kHalfPi, 1.0, 3}, {0, -3, 0}},
  };
  for (const Case& c : cases) {
    // kHalfPi and kPi are rounded, so a sine or cosine that should be 0 comes out near 1e-16. The
    // tolerance covers that at radii up to 3.
    ExpectVecNear(c.v, GeoToEarthCentred(c.p), 1e-15);
  }

  const SpherePoint p = {0.3, -1.1, kEarthRadius + 250.0};
  const Vec3 expected = {p.radius * std::cos(0.3) * std::sin(-1.1), p.radius * std::sin(0.3),
                         -p.radius * std::cos(0.3) * std::cos(-1.1)};
  // Neighbouring doubles near 6.4 million are about 1e-9 apart, so 1e-8 allows only a few
  // roundings.
  ExpectVecNear(expected, GeoToEarthCentred(p), 1e-8);
}

// A point at the same radius as the origin lies below the origin's tangent plane, so y turns
// negative with distance. The origins cover both hemispheres and both signs of longitude, where a
// wrong sign in one rotation would show.
TEST(Geodesy, GeoToLocalShowsTheCurvature) {
  const double r = kEarthRadius;
  const SpherePoint origins[] = {{0, 0, r}, {0.8, -2.1, r}, {-0.6, 2.5, r}, {1.2, 3.0, r}, {-0.2, -3.1, r}};
  for (const SpherePoint& o : origins) {
    SCOPED_TRACE(testing::Message() << "origin " << o.latitude << "," << o.longitude);
    // 0.001 rad north at the same radius: about (0, -R * 0.0000005, R * 0.001).
    const SpherePoint north = {o.latitude + 0.001, o.longitude, r};
    const Vec3 n = GeoToLocal(north, o);
    DumpVec("GeoToLocal", DumpRow(o.latitude, o.longitude, "north"), "offset", n);
    ExpectVecNear({0, r * (std::cos(0.001) - 1), r * std::sin(0.001)}, n, 1e-6);
    // The drop is R x 0.0000005, so -3.1836 m means a radius of about 6367.2 km. This line is the
    // one that ties the test to the actual size of kEarthRadius; the others scale with it.
    EXPECT_NEAR(-3.1836, n.y, 1e-3);

    // Straight up.
    const SpherePoint above = {o.latitude, o.longitude, r + 100.0};
    // A change of radius alone must give y only; any x or z would mean that the up axis is tilted.
    ExpectVecNear({0, 100, 0}, GeoToLocal(above, o), 1e-6);

    // East, and anywhere near: the same as projecting onto east, up and north.
    const SpherePoint others[] = {
        {o.latitude, o.longitude + 0.002, r},
        {o.latitude - 0.003, o.longitude - 0.001, r + 30.0},
        {o.latitude + 0.01, o.longitude + 0.01, r - 5.0},
    };
    for (const SpherePoint& p : others) {
      DumpVec("GeoToLocal", DumpRow(o.latitude, o.longitude, p.latitude, p.longitude, p.radius), "offset",
              GeoToLocal(p, o));
      ExpectVecNear(ProjectOnLocalAxes(p, o), GeoToLocal(p, o), 1e-6);
    }
    // others[0] differs from the origin in longitude only: it must lie to the east, and below the
    // tangent plane because the sphere curves away.
    EXPECT_GT(GeoToLocal(others[0], o).x, 0.0);
    EXPECT_LT(GeoToLocal(others[0], o).y, 0.0);
  }
}

// LocalToGeo returns longitudes from -2 pi to 0, not from -pi to pi. A caller that compares them
// with ordinary longitudes must allow for the full turn. Longitude 0 itself comes out as -2 pi.
TEST(Geodesy, LocalToGeoZeroOffsetKeepsThePositionWithEastLongitudesShifted) {
  struct Case {
    const char* name;
    GeoPoint origin;
    double latitude;
    double longitude;
  } const cases[] = {
      // East of the prime meridian the longitude comes out minus a full turn.
      {"10 deg east", {k47p5Degrees, k10Degrees, 123}, k47p5Degrees, k10Degrees - 2 * kPi},
      {"south-east", {-0.6, 2.5, 0}, -0.6, 2.5 - 2 * kPi},
      {"west", {k47p5Degrees, -k122p3Degrees, 0}, k47p5Degrees, -k122p3Degrees},
      {"south-west", {-1.2, -0.01, 0}, -1.2, -0.01},
      {"prime meridian", {0, 0, 0}, 0, -2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GeoPoint g = LocalToGeo(c.origin, {0, 0, 0});
    EXPECT_NEAR(c.latitude, g.latitude, 1e-12);
    EXPECT_NEAR(c.longitude, g.longitude, 1e-12);
    EXPECT_GE(g.longitude, -2 * kPi);
    EXPECT_LE(g.longitude, 0.0);
    // The result's altitude is 0 even where the origin's is 123, so callers must supply the height
    // themselves.
    EXPECT_EQ(0.0, g.altitude);
  }
  const GeoPoint ten = LocalToGeo({k47p5Degrees, k10Degrees, 0}, {0, 0, 0});
  // 10 - 360 = -350 degrees.
  EXPECT_NEAR(-350.0, ten.longitude * kRadToDeg, 1e-7);
}

// The offset is laid on the plane touching the sphere at the origin, and the direction from the
// Earth's centre to that point gives the new position. Angles therefore follow an arc tangent
// rather than offset / R.
TEST(Geodesy, LocalToGeoMovesAlongTheTangentPlane) {
  const double r = kEarthRadius;
  struct Case {
    const char* name;
    GeoPoint origin;
    double longitudeShift;  // of the origin's longitude as LocalToGeo returns it
  } const cases[] = {
      {"west", {k47p5Degrees, -k122p3Degrees, 0}, 0.0},
      {"east", {k47p5Degrees, k10Degrees, 0}, -2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1000 m east at 47.5 deg: the longitude grows by about 0.01332 deg.
    const GeoPoint east = LocalToGeo(c.origin, {1000, 0, 0});
    // The full-turn shift is taken out first, so that grow holds just the movement.
    const double grow = east.longitude - (c.origin.longitude + c.longitudeShift);
    // The origin lies R x cos(latitude) from the polar axis, and the 1000 m step is at right
    // angles to that distance, hence the arc tangent of their ratio.
    EXPECT_NEAR(std::atan(1000.0 / (r * std::cos(k47p5Degrees))), grow, 1e-13);
    EXPECT_NEAR(0.01332, grow * kRadToDeg, 1e-6);
    // The step east keeps the height above the equatorial plane but lengthens the distance to the
    // centre, so the sine of the latitude drops a little.
    EXPECT_LT(east.latitude, c.origin.latitude);  // the tangent plane leaves the parallel

    // The y of the offset is ignored.
    const GeoPoint north = LocalToGeo(c.origin, {0, 5000, 1000});
    // Using the 5000 m of y would change this angle by about 1e-7 rad, far more than the
    // tolerance.
    EXPECT_NEAR(c.origin.latitude + std::atan(1000.0 / r), north.latitude, 1e-13);
    EXPECT_NEAR(c.origin.longitude + c.longitudeShift, north.longitude, 1e-12);
  }
}

// For origins east of the prime meridian, g.longitude is a full turn below o.longitude, so the way
// back must also give the same offset across that turn.
TEST(Geodesy, LocalToGeoAndGeoToLocalAgree) {
  const double r = kEarthRadius;
  const GeoPoint origins[] = {{k47p5Degrees, -k122p3Degrees, 0}, {-0.6, 2.5, 0}, {0.01, 0.02, 0}, {1.3, -3.0, 0}};
  const Vec3 offsets[] = {{1000, 0, 0}, {0, 0, -1000}, {-2500, 0, 700}, {30, 0, 40}};
  for (const GeoPoint& o : origins) {
    for (const Vec3& off : offsets) {
      SCOPED_TRACE(testing::Message() << o.latitude << "," << o.longitude << " + " << off.x << "," << off.z);
      const GeoPoint g = LocalToGeo(o, off);
      // Both points are given the radius r, since GeoToLocal expects a distance from the centre
      // and LocalToGeo returns no height.
      const Vec3 back = GeoToLocal({g.latitude, g.longitude, r}, {o.latitude, o.longitude, r});
      const std::string row = DumpRow(o.latitude, o.longitude, off.x, off.z);
      DumpValue("LocalToGeo", row, "latitude", g.latitude);
      DumpValue("LocalToGeo", row, "longitude", g.longitude);
      DumpVec("LocalToGeoAndBack", row, "offset", back);
      // The point lies on the sphere along the ray through the tangent point.
      const double s = r / std::sqrt(r * r + off.x * off.x + off.z * off.z);
      // The offset doesn't come back unchanged: s pulls the point from the plane down to the
      // sphere. For 1000 m east, y becomes about -0.0785 m and x shrinks by about 0.00001 m.
      ExpectVecNear({s * off.x, s * r - r, s * off.z}, back, 1e-6);
    }
  }
}
