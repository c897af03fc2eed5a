/*
 * Checks the view's mathematics in the order it builds up: folding and comparing degrees, moving a
 * value or angle toward a target by rate and frame time, 4x4 matrices, head angles taken back out
 * of a rotation, and conversions between geographic positions and local offsets. Matrices hold 16
 * floats row by row and act on row vectors, with the translation in elements 12 to 14. Angles are
 * compared through AngleDifference where the same direction can come out as two numbers, such as 0
 * and 360.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/view_math.h"
#include "math/geodesy.h"
#include "math/vec3.h"

#include "support/value_dump.h"
namespace {

void ExpectVecNear(const Vec3& expected, const Vec3& actual, double tolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Picks the upper left 3x3 part: a row starts at every fourth element, and column 3 is skipped.
// MatrixToHeadAngles expects these nine floats without gaps.
void RotationRows(const Matrix4& m, float rows[9]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) rows[r * 3 + c] = m.m[r * 4 + c];
  }
}

}  // namespace

// Both ends belong to the range, and which one a whole number of turns gives depends on the side
// it comes from: 720 folds down to 360, -720 folds up to 0. Equal directions can therefore differ
// as numbers.
TEST(ViewMath, NormalizeDegreesKeepsAFullTurn) {
  struct Case {
    double in;
    double out;
  } const cases[] = {
      {-30, 330}, {720, 360}, {360, 360}, {0, 0},      {-360, 0},      {400, 40},
      {-0.5, 359.5}, {359.5, 359.5}, {-720, 0}, {1080.25, 0.25},
      // Far outside a few turns: the same result as folding one turn at a time.
      {3600000.0, 360}, {3600000.0 + 40.5, 40.5}, {-3600000.0, 0}, {-3600000.0 - 30.0, 330},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out, NormalizeDegrees(c.in)) << "from " << c.in;
  }
}

// Taking off a turn at a time would never end for 1e300, where 360 is lost in rounding, nor for
// infinity. Huge finite input still lands in the range; infinity and NaN stay not finite and are
// passed on to the caller.
TEST(ViewMath, AngleFoldingEndsOnValuesItCannotFold) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = NormalizeDegrees(1e300);
  EXPECT_GE(huge, 0.0);
  EXPECT_LE(huge, 360.0);
  EXPECT_TRUE(std::isinf(NormalizeDegrees(inf)));
  EXPECT_TRUE(std::isnan(NormalizeDegrees(nan)));
  const double d = AngleDifference(-1e300, 1e300);
  EXPECT_GE(d, -180.0);
  EXPECT_LE(d, 180.0);
  EXPECT_FALSE(std::isfinite(AngleDifference(inf, 0)));
  EXPECT_FALSE(std::isfinite(AngleDifference(0, -inf)));
  double value = inf;
  // The difference to the target isn't a number here, so no arrival is reported.
  EXPECT_EQ(0, ApproachAngle(value, 10, 100, 0.1));
}

// The result is a minus b by the shorter way. For a half turn the sign follows from the angles
// after each is folded: -90 counts as 270, and 270 - 90 gives +180, while 0 - 180 stays -180.
TEST(ViewMath, AngleDifferenceCases) {
  struct Case {
    double a;
    double b;
    double d;
  } const cases[] = {
      {10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {0, 180, -180}, {370, -10, 20},
      {720, 0, 0},   {-90, 90, 180}, {45, 45, 0},  {10, 370, 0},   {359, 1, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.d, AngleDifference(c.a, c.b)) << c.a << " - " << c.b;
  }
}

// One call moves the value by at most rate times dt. It returns 1 only in the call that would have
// passed the target and was cut back to it: from 0.8 a step of 0.4 would give 1.2, so the value
// becomes 1. A return of 0 doesn't mean that the target is still ahead, since an exact landing and
// a value already there give 0 as well.
TEST(ViewMath, ApproachValueSequences) {
  struct Step {
    double value;
    int reached;
  };
  struct Case {
    const char* name;
    double start, target, rate, dt;
    Step steps[4];
  } const cases[] = {
      {"up, clamps on the third step", 0, 1, 4, 0.1, {{0.4, 0}, {0.8, 0}, {1, 1}, {1, 0}}},
      {"down", 1, -0.5, 2, 0.5, {{0, 0}, {-0.5, 1}, {-0.5, 0}, {-0.5, 0}}},
      {"down past the target", 2, 1.5, 1, 0.75, {{1.5, 1}, {1.5, 0}, {1.5, 0}, {1.5, 0}}},
      // Landing exactly on the target is not a clamp.
      {"exact landing", 0, 1, 4, 0.25, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
      {"already there", 3, 3, 4, 0.1, {{3, 0}, {3, 0}, {3, 0}, {3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = c.start;
    for (int i = 0; i < 4; ++i) {
      const int reached = ApproachValue(value, c.target, c.rate, c.dt);
      EXPECT_DOUBLE_EQ(c.steps[i].value, value) << "step " << i;
      EXPECT_EQ(c.steps[i].reached, reached) << "step " << i;
    }
  }
}

// The direction comes from AngleDifference, but the value runs on past 0 or 360, so it moves
// without a jump. Only a clamp writes the target as given: from 30 toward 300 the shorter way is
// down, the first step gives -20, the next 50 would pass the 40 that are left, and the value
// becomes 300 and not -60.
TEST(ViewMath, ApproachAngleSequencesNeverFold) {
  struct Step {
    double value;
    int reached;
  };
  struct Case {
    const char* name;
    double start, target, rate, dt;
    Step steps[4];
  } const cases[] = {
      // 370 differs from 10 by 0, so it stays there unfolded.
      {"up across 360", 350, 10, 100, 0.1, {{360, 0}, {370, 0}, {370, 0}, {370, 0}}},
      {"down across 0", 10, 350, 100, 0.1, {{0, 0}, {-10, 0}, {-10, 0}, {-10, 0}}},
      {"passes and clamps", 0, 15, 100, 0.1, {{10, 0}, {15, 1}, {15, 0}, {15, 0}}},
      {"shorter arc is downward", 30, 300, 200, 0.25, {{-20, 0}, {300, 1}, {300, 0}, {300, 0}}},
      {"already there", 90, 90, 100, 0.1, {{90, 0}, {90, 0}, {90, 0}, {90, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = c.start;
    for (int i = 0; i < 4; ++i) {
      const int reached = ApproachAngle(value, c.target, c.rate, c.dt);
      EXPECT_DOUBLE_EQ(c.steps[i].value, value) << "step " << i;
      EXPECT_EQ(c.steps[i].reached, reached) << "step " << i;
    }
  }
}

TEST(ViewMath, RotationAndScaleMatrixElements) {
  const double a = 30.0 * kDegToRad;
  // The cosine is taken in double and rounded to float once. The elements are compared exactly, so
  // the other order could differ in the last bit.
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  struct Case {
    const char* name;
    Matrix4 m;
    float expected[16];
  } const cases[] = {
      {"X", RotationMatrixX(a), {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}},
      {"Y", RotationMatrixY(a), {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}},
      {"Z", RotationMatrixZ(a), {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"scale", ScaleMatrix({2, -3, 0.5}), {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(k.expected[i], k.m.m[i]) << "element " << i;
  }
}

TEST(ViewMath, TransformPointUsesRowVectorsAndRowThreeTranslation) {
  struct Case {
    const char* name;
    Matrix4 m;
    Vec3 p;
    Vec3 out;
  } const cases[] = {
      // A positive heading turns the forward axis to the right.
      {"Y 90 forward", RotationMatrixY(90 * kDegToRad), {0, 0, 1}, {1, 0, 0}},
      {"X 90 forward", RotationMatrixX(90 * kDegToRad), {0, 0, 1}, {0, -1, 0}},
      {"Z 90 right", RotationMatrixZ(90 * kDegToRad), {1, 0, 0}, {0, 1, 0}},
      {"scale", ScaleMatrix({2, 3, 4}), {1, 1, 1}, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVecNear(c.out, TransformPoint(c.p, c.m), 1e-6);
  }

  // A scale of 1 is the identity, so what follows shows the translation alone.
  Matrix4 t = ScaleMatrix({1, 1, 1});
  t.m[12] = 10;
  t.m[13] = 20;
  t.m[14] = 30;
  t.m[3] = 99;  // column 3 is the homogeneous part, never divided by
  t.m[15] = 7;
  // The point gives 1 * 99 + 7 = 106 in the homogeneous column; a division by it would spoil the
  // result. Small whole numbers are exact in float, hence the tolerance of 0.
  ExpectVecNear({11, 22, 33}, TransformPoint({1, 2, 3}, t), 0);
}

TEST(ViewMath, MultiplyMatrixTakesTheSecondArgumentAsLeftFactor) {
  // a = E01, b = E10: b . a = E11, while a . b would be E00.
  Matrix4 a = {};
  Matrix4 b = {};
  a.m[1] = 1;
  b.m[4] = 1;
  const Matrix4 out = MultiplyMatrix(a, b);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i == 5 ? 1.0f : 0.0f, out.m[i]) << "element " << i;

  // With row vectors, p . (b . a) applies b first: rotate, then scale.
  const Matrix4 scale = ScaleMatrix({2, 1, 1});
  const Matrix4 turn = RotationMatrixZ(90 * kDegToRad);
  ExpectVecNear({0, 1, 0}, TransformPoint({1, 0, 0}, MultiplyMatrix(scale, turn)), 1e-6);
  // Here the scale comes first: (1,0,0) becomes (2,0,0) and is then turned to (0,2,0). In the line
  // before, the turn moves the point onto y, where a scale in x no longer reaches it. Swapping the
  // arguments is thus a real change.
  ExpectVecNear({0, 2, 0}, TransformPoint({1, 0, 0}, MultiplyMatrix(turn, scale)), 1e-6);

  // A general product, element by element.
  Matrix4 p, q;
  // The elements are small whole numbers, so the float sums are exact in whatever order they are
  // added, and the products can be compared without a tolerance. The factors differ and have no
  // symmetry that would hide a swapped index.
  for (int i = 0; i < 16; ++i) {
    p.m[i] = static_cast<float>(i + 1);
    q.m[i] = static_cast<float>((i * 7) % 5 - 2);
  }
  const Matrix4 pq = MultiplyMatrix(p, q);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += q.m[i * 4 + k] * p.m[k * 4 + j];
      EXPECT_EQ(sum, pq.m[i * 4 + j]) << i << "," << j;
    }
  }
}

TEST(ViewMath, MatrixToHeadAnglesOfLevelAndRaisedViews) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const HeadAngles level = MatrixToHeadAngles(identity);
  // Straight ahead is a heading of a full turn; the slightly large
  // radian-to-degree factor makes 2 pi come out 1.03e-8 above 360, which the
  // fold takes down to just above 0.
  EXPECT_NEAR(0.0, AngleDifference(level.heading, 360), 1e-7);
  EXPECT_NEAR(NormalizeDegrees(2 * kPi * kRadToDeg), level.heading, 1e-12);
  // The identity looks along +z, so there is no pitch to fold and the zeros are exact.
  EXPECT_EQ(0.0, level.pitch);
  EXPECT_EQ(0.0, level.bank);

  // 10 deg up: pitch is positive downward and folded into [0, 360].
  float raised[9];
  // The third row becomes (0, 0.17, 0.98), the forward axis tipped upward. That is a pitch of -10,
  // folded to 350.
  RotationRows(RotationMatrixX(-10 * kDegToRad), raised);
  const HeadAngles up = MatrixToHeadAngles(raised);
  EXPECT_NEAR(350.0, up.pitch, 1e-4);
  EXPECT_NEAR(0.0, AngleDifference(up.heading, 360), 1e-4);
}

// Pitch and heading can be read back whatever the bank is: with row vectors the bank is applied
// first and turns about the forward axis, which it leaves where it is. The bank itself isn't
// recovered and comes out as 0, also in the rows with 15, -30 and 90.
TEST(ViewMath, MatrixToHeadAnglesInvertsTheEngineComposition) {
  struct Case {
    double pitch, heading, bank;
  } const cases[] = {
      {20, 90, 0}, {-30, 45, 0}, {0, 180, 0}, {5, 270, 0}, {60, 300, 15}, {-45, 10, -30}, {0, 135, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << "," << c.heading << "," << c.bank);
    // The eyepoint's order: bank . pitch . heading.
    const Matrix4 m = MultiplyMatrix(MultiplyMatrix(RotationMatrixY(c.heading * kDegToRad),
                                                    RotationMatrixX(c.pitch * kDegToRad)),
                                     RotationMatrixZ(c.bank * kDegToRad));
    float rows[9];
    RotationRows(m, rows);
    const HeadAngles h = MatrixToHeadAngles(rows);
    const std::string row = DumpRow(c.pitch, c.heading, c.bank);
    for (int i = 0; i < 9; ++i) DumpValue("EngineRotation", row, ("row" + std::to_string(i)).c_str(), rows[i]);
    DumpValue("MatrixToHeadAngles", row, "pitch", h.pitch);
    DumpValue("MatrixToHeadAngles", row, "heading", h.heading);
    // A pitch of -30 comes back as 330, so the plain numbers can't be compared. The tolerance is
    // wide because the rows are floats.
    EXPECT_NEAR(0.0, AngleDifference(h.pitch, c.pitch), 1e-4);
    EXPECT_NEAR(0.0, AngleDifference(h.heading, c.heading), 1e-4);
    EXPECT_GE(h.pitch, 0.0);
    EXPECT_LE(h.pitch, 360.0);
    EXPECT_GE(h.heading, 0.0);
    EXPECT_LE(h.heading, 360.0);
    EXPECT_EQ(0.0, h.bank);
  }
}

// Where the heights are equal the pitch is 0 even for a point behind, so a level target never tips
// the view over by half a turn. In the other rows the values are those of the usual rule, positive
// for below.
TEST(ViewMath, LevelPitchToIsZeroForEqualHeights) {
  struct Case {
    Vec3 a;
    Vec3 b;
    double pitch;
  } const cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 0.0},
      {{0, 0, 0}, {0, 0, -1}, 0.0},  // PitchTo would give pi here
      {{0, 0, 0}, {0, -1, 1}, kPi / 4},
      {{0, 0, 0}, {0, 1, 1}, -kPi / 4},
      {{0, 0, 0}, {0, 1, 0}, 3 * kHalfPi},
      {{0, 0, 0}, {0, -1, 0}, kHalfPi},
      {{7, 2, 0}, {-3, 2, 5}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.pitch, LevelPitchTo(c.a, c.b), 1e-15);
  }
}

// The axes are +y through the north pole, +x through 90 degrees east on the equator, and -z
// through latitude and longitude 0.
TEST(ViewMath, GeoToEarthCentredDegreesAxes) {
  struct Case {
    double latitude, longitude, radius;
    Vec3 v;
  } const cases[] = {
      {0, 0, 1, {0, 0, -1}},
      {0, 90, 1, {1, 0, 0}},
      {90, 0, 1, {0, 1, 0}},
      {0, -90, 6367310.0, {-6367310.0, 0, 0}},
      {-90, 45, 2, {0, -2, 0}},
  };
  for (const Case& c : cases) {
    // The degree factor is slightly small: 90 deg falls 4.5e-11 rad short of pi/2.
    ExpectVecNear(c.v, GeoToEarthCentredDegrees(c.latitude, c.longitude, c.radius), 1e-10 * c.radius);
  }
}

// Positions are latitude and longitude in degrees and a radius in metres; the second argument is
// the origin. The offset is x east, y up, z north. A step of 0.001 degrees north gives about 111 m
// in z, and 1 mm down in y because the surface falls away from the level plane.
TEST(ViewMath, GeoToLocalDegreesOffsets) {
  const double r = 6367310.0;
  const double arc = 0.001 * kDegToRad;
  const Vec3 origins[] = {{0, 0, r}, {47.5, -122.3, r}, {-33.9, 151.2, r}, {70, 179.9, r}};
  for (const Vec3& o : origins) {
    SCOPED_TRACE(testing::Message() << o.x << "," << o.y);
    ExpectVecNear({0, r * (std::cos(arc) - 1), r * std::sin(arc)},
                  GeoToLocalDegrees({o.x + 0.001, o.y, r}, o), 1e-6);
    ExpectVecNear({0, 100, 0}, GeoToLocalDegrees({o.x, o.y, r + 100}, o), 1e-6);
    const Vec3 east = GeoToLocalDegrees({o.x, o.y + 0.001, r}, o);
    DumpVec("GeoToLocalDegrees", DumpRow(o.x, o.y, "east"), "offset", east);
    DumpVec("GeoToLocalDegrees", DumpRow(o.x, o.y, "north"), "offset", GeoToLocalDegrees({o.x + 0.001, o.y, r}, o));
    // Circles of latitude shrink with the cosine: at 70 degrees the same step in longitude is only
    // about 38 m.
    EXPECT_NEAR(r * std::cos(o.x * kDegToRad) * std::sin(arc), east.x, 1e-3);
    EXPECT_LT(east.y, 0.0);
  }
}

TEST(ViewMath, LocalToGeoDegreesZeroOffsetReturnsTheInput) {
  const Vec3 positions[] = {{47.5, 10, 0},  {47.5, -122.3, 0}, {-33.9, 151.2, 0}, {0, 0, 0},
                            {12, 179.9, 0}, {-5, -179.9, 0},   {89, 45, 0},       {-60, -0.5, 0}};
  for (const Vec3& p : positions) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    const Vec3 g = LocalToGeoDegrees(p, {0, 0, 0});
    DumpVec("LocalToGeoDegrees", DumpRow(p.x, p.y), "position", g);
    EXPECT_NEAR(p.x, g.x, 1e-7);
    // Near the 180 degree meridian the result may carry the other sign for the same place, so the
    // folded difference is compared.
    EXPECT_NEAR(0.0, AngleDifference(g.y, p.y), 1e-7);
    EXPECT_GE(g.y, -180.0);
    EXPECT_LE(g.y, 180.0);
    // The radius comes out as this fixed value although the input had 0 there, so the height of
    // the position isn't carried through.
    EXPECT_EQ(6367310.0, g.z);
  }
  // The fold puts an east longitude back east.
  EXPECT_NEAR(10.0, LocalToGeoDegrees({47.5, 10, 0}, {0, 0, 0}).y, 1e-7);
}

TEST(ViewMath, LocalToGeoDegreesAndGeoToLocalDegreesAgree) {
  const double r = 6367310.0;
  // The last position lies so near the 180 degree meridian that 1000 m east, about 0.02 degrees at
  // this latitude, crosses it. The way back must then still give a short offset and not one around
  // the Earth.
  const Vec3 positions[] = {{47.5, -122.3, 0}, {-33.9, 151.2, 0}, {0.5, 0.5, 0}, {65, 179.99, 0}};
  const Vec3 offsets[] = {{1000, 0, 0}, {0, 123, -1000}, {-250, 0, 700}, {3, 0, 4}};
  for (const Vec3& p : positions) {
    for (const Vec3& off : offsets) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " + " << off.x << "," << off.z);
      const Vec3 g = LocalToGeoDegrees(p, off);
      const Vec3 back = GeoToLocalDegrees({g.x, g.y, r}, {p.x, p.y, r});
      // The offset point lies on a level plane and so slightly outside the sphere; bringing it
      // back to the radius shortens the offset by this factor. The height in off.y is left out on
      // purpose: counting the 123 m of the second offset would shorten its 1000 m by about 2 cm,
      // far more than the tolerance.
      const double s = r / std::sqrt(r * r + off.x * off.x + off.z * off.z);
      // The degree forms' rounded pi/2 and pi tilt the frame by under 1e-10 rad.
      EXPECT_NEAR(s * off.x, back.x, 1e-3);
      EXPECT_NEAR(s * off.z, back.z, 1e-3);
    }
  }
  // 1000 m east at 47.5 deg: about 0.01332 deg of longitude.
  EXPECT_NEAR(-122.3 + 0.01332, LocalToGeoDegrees({47.5, -122.3, 0}, {1000, 0, 0}).y, 1e-5);
}
