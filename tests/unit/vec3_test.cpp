/*
 * Checks the vector helpers with tables of inputs and expected results: rotations about each axis,
 * normalizing, heading and pitch from one point to another, and folding degrees. The rotations,
 * Normalize and WrapDegrees change their argument in place, so the tests work on a copy of the
 * table's value. HeadingTo and PitchTo return radians, WrapDegrees works in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/angles.h"
#include "math/vec3.h"

namespace {

struct RotationCase {
  void (*rotate)(Vec3&, double);
  const char* name;
  Vec3 in;
  double angle;
  Vec3 out;
};

// The tolerance applies to each component separately, not to the length of the difference.
void ExpectVecNear(const Vec3& expected, const Vec3& actual, double tolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

}  // namespace

TEST(Vec3, RotationsTurnUnitVectorsRightHanded) {
  const RotationCase cases[] = {
      // A positive angle turns +y toward +z, +z toward +x, +x toward +y.
      {RotateX, "X (0,1,0)", {0, 1, 0}, kHalfPi, {0, 0, 1}},
      {RotateX, "X (0,0,1)", {0, 0, 1}, kHalfPi, {0, -1, 0}},
      {RotateX, "X (1,0,0)", {1, 0, 0}, kHalfPi, {1, 0, 0}},
      {RotateY, "Y (0,0,1)", {0, 0, 1}, kHalfPi, {1, 0, 0}},
      {RotateY, "Y (1,0,0)", {1, 0, 0}, kHalfPi, {0, 0, -1}},
      {RotateY, "Y (0,1,0)", {0, 1, 0}, kHalfPi, {0, 1, 0}},
      {RotateZ, "Z (1,0,0)", {1, 0, 0}, kHalfPi, {0, 1, 0}},
      {RotateZ, "Z (0,1,0)", {0, 1, 0}, kHalfPi, {-1, 0, 0}},
      {RotateZ, "Z (0,0,1)", {0, 0, 1}, kHalfPi, {0, 0, 1}},
      // Both new components come from the old ones, not from each other.
      {RotateX, "X (0,1,1)", {0, 1, 1}, kHalfPi, {0, -1, 1}},
      {RotateY, "Y (1,0,1)", {1, 0, 1}, kHalfPi, {1, 0, -1}},
      {RotateZ, "Z (1,1,0)", {1, 1, 0}, kHalfPi, {-1, 1, 0}},
      {RotateY, "Y back", {0, 0, 1}, -kHalfPi, {-1, 0, 0}},
      {RotateX, "X half turn", {0, 2, 3}, kPi, {0, -2, -3}},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 v = c.in;
    c.rotate(v, c.angle);
    // The sine and cosine of the rounded pi values leave residues of about 1e-16, which this
    // tolerance admits.
    ExpectVecNear(c.out, v, 1e-15);
  }
}

TEST(Vec3, RotationByHalfPiKeepsTheCosineResidue) {
  // cos(pi/2) of the nearest double is 6.1e-17, not zero: nothing is special-cased.
  Vec3 v = {1, 0, 0};
  RotateY(v, kHalfPi);
  // The tolerance must be far below the residue: with 1e-15, as elsewhere, a plain 0 would pass
  // too.
  EXPECT_NEAR(6.123233995736766e-17, v.x, 1e-18);
  EXPECT_EQ(0.0, v.y);
  EXPECT_EQ(-1.0, v.z);
}

// A zero vector has no direction, so it becomes +z, straight ahead, instead of being divided by a
// length of 0. Callers get unit length in either case.
TEST(Vec3, NormalizeGivesUnitLengthAndZeroPointsAhead) {
  struct Case {
    Vec3 in;
    Vec3 out;
  } const cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{3, 0, 4}, {0.6, 0, 0.8}},
      {{0, -5, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    Vec3 v = c.in;
    Vec3& r = Normalize(v);
    // The result is the argument itself and not a copy, so calls can be chained.
    EXPECT_EQ(&v, &r);
    ExpectVecNear(c.out, v, 1e-15);
  }
}

// The result lies above 0 and up to a full turn. Exactly 0 is left for points that coincide in x
// and z, so it tells "no direction" from "straight ahead". To the left and ahead is -pi/4 plus a
// full turn, 7 pi/4.
TEST(Vec3, HeadingToCases) {
  struct Case {
    Vec3 a;
    Vec3 b;
    double heading;
  } const cases[] = {
      {{0, 0, 0}, {1, 0, 1}, kPi / 4},
      {{0, 0, 0}, {1, 0, 0}, kHalfPi},
      {{0, 0, 0}, {0, 0, -1}, kPi},
      {{0, 0, 0}, {-1, 0, 0}, 3 * kHalfPi},
      {{0, 0, 0}, {0, 0, 1}, 2 * kPi},  // straight ahead is a full turn, not 0
      {{0, 0, 0}, {0, 5, 0}, 0.0},      // coincide in x and z
      {{0, 0, 0}, {0, 0, 0}, 0.0},
      {{10, 3, 10}, {11, -7, 10}, kHalfPi},  // y is ignored
      {{10, 3, 10}, {9, 8, 10}, 3 * kHalfPi},
      {{0, 0, 0}, {-1, 0, 1}, 7 * kPi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.b.x << "," << c.b.y << "," << c.b.z);
    EXPECT_NEAR(c.heading, HeadingTo(c.a, c.b), 1e-15);
  }
}

// The result isn't folded into one common range: above and ahead is negative, but straight above
// is 3 pi/2 and not -pi/2, and level behind is pi. Compare such angles only after folding them.
TEST(Vec3, PitchToCases) {
  struct Case {
    Vec3 a;
    Vec3 b;
    double pitch;
  } const cases[] = {
      {{0, 0, 0}, {0, -1, 1}, kPi / 4},   // below and ahead: positive
      {{0, 0, 0}, {0, 1, 1}, -kPi / 4},   // above and ahead: negative
      {{0, 0, 0}, {0, 0, 1}, 0.0},
      {{0, 0, 0}, {0, 0, -1}, kPi},
      {{0, 0, 0}, {0, 1, 0}, 3 * kHalfPi},  // straight above
      {{0, 0, 0}, {0, -1, 0}, kHalfPi},     // straight below
      {{0, 0, 0}, {0, 0, 0}, 0.0},
      {{5, 0, 0}, {-9, -1, 1}, kPi / 4},  // x is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.b.x << "," << c.b.y << "," << c.b.z);
    EXPECT_NEAR(c.pitch, PitchTo(c.a, c.b), 1e-15);
  }
}

// The range leaves out -180 and includes 180, so both -180 and -540 give 180. The far rows are
// 10000 turns plus a rest; their values are exact in binary, which allows an exact comparison.
TEST(Vec3, WrapDegreesFoldsIntoHalfOpenRange) {
  struct Case {
    double in;
    double out;
  } const cases[] = {
      {-540, 180}, {720, 0},      {359, -1},  {180.5, -179.5}, {360, 0},    {180, 180},
      {-180, 180}, {190, -170},   {0, 0},     {-0.5, -0.5},    {-360, 0},   {540, 180},
      // Far outside a few turns: the same result as folding one turn at a time.
      {3600000.0 + 30.25, 30.25}, {-3600000.0 - 30.25, -30.25}, {3600000.0 + 180.0, 180.0},
  };
  for (const Case& c : cases) {
    double d = c.in;
    WrapDegrees(d);
    EXPECT_EQ(c.out, d) << "from " << c.in;
  }
}

TEST(Vec3, WrapDegreesEndsOnValuesItCannotFold) {
  // At this size subtracting 360 changes nothing, so a loop that takes off one turn at a time
  // would never end.
  double huge = 1e300;
  WrapDegrees(huge);
  EXPECT_GT(huge, -180.0);
  EXPECT_LE(huge, 180.0);

  double inf = std::numeric_limits<double>::infinity();
  WrapDegrees(inf);
  EXPECT_TRUE(std::isinf(inf));

  double nan = std::numeric_limits<double>::quiet_NaN();
  WrapDegrees(nan);
  EXPECT_TRUE(std::isnan(nan));
}
