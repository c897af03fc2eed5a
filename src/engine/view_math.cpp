#include "engine/view_math.h"

#include <cmath>

#include "math/vec3.h"

// The degree forms' own values for pi/2 and pi.
static const double kViewHalfPi = 1.5707963267496;
static const double kViewPi = 3.1415926534992;

double NormalizeDegrees(double a) {
  if (!PrepareDegreeFold(a)) return a;
  while (a < 0.0) a += 360.0;
  while (a > 360.0) a -= 360.0;
  return a;
}

static double FoldForDifference(double a) {
  if (!PrepareDegreeFold(a)) return a;
  while (a > 360.0) a -= 360.0;
  while (a < 0.0) a += 360.0;
  return a;
}

double AngleDifference(double a, double b) {
  a = FoldForDifference(a);
  b = FoldForDifference(b);
  double d = (a + 720.0) - (b + 720.0);
  if (!std::isfinite(d)) return d;
  while (d < -180.0) d += 360.0;
  while (d > 180.0) d -= 360.0;
  return d;
}

int ApproachValue(double& value, double target, double rate, double dt) {
  if (value == target) return 0;
  const double direction = target - value > 0.0 ? 1.0 : -1.0;
  value = value + rate * dt * direction;
  if ((direction > 0.0 && value > target) || (direction < 0.0 && value < target)) {
    value = target;
    return 1;
  }
  return 0;
}

int ApproachAngle(double& value, double target, double rate, double dt) {
  if (value == target) return 0;
  const double d = AngleDifference(target, value);
  if (d == 0.0) return 0;
  // Not folded: the caller's angle may leave [0, 360].
  if (d > 0.0) {
    value = value + rate * dt;
  } else {
    value = value - rate * dt;
  }
  const double d2 = AngleDifference(target, value);
  if ((d > 0.0 && d2 < 0.0) || (d < 0.0 && d2 > 0.0)) {
    value = target;
    return 1;
  }
  return 0;
}

static Matrix4 Identity() {
  Matrix4 m = {};
  m.m[0] = 1.0f;
  m.m[5] = 1.0f;
  m.m[10] = 1.0f;
  m.m[15] = 1.0f;
  return m;
}

Matrix4 RotationMatrixX(double a) {
  Matrix4 m = Identity();
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  m.m[5] = c;
  m.m[6] = s;
  m.m[9] = -s;
  m.m[10] = c;
  return m;
}

Matrix4 RotationMatrixY(double a) {
  Matrix4 m = Identity();
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  m.m[0] = c;
  m.m[2] = -s;
  m.m[8] = s;
  m.m[10] = c;
  return m;
}

Matrix4 RotationMatrixZ(double a) {
  Matrix4 m = Identity();
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  m.m[0] = c;
  m.m[1] = s;
  m.m[4] = -s;
  m.m[5] = c;
  return m;
}

Matrix4 ScaleMatrix(const Vec3& s) {
  Matrix4 m = {};
  m.m[0] = static_cast<float>(s.x);
  m.m[5] = static_cast<float>(s.y);
  m.m[10] = static_cast<float>(s.z);
  m.m[15] = 1.0f;
  return m;
}

Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += b.m[i * 4 + k] * a.m[k * 4 + j];
      out.m[i * 4 + j] = sum;
    }
  }
  return out;
}

Vec3 TransformPoint(const Vec3& p, const Matrix4& m) {
  Vec3 r;
  r.x = m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12];
  r.y = m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13];
  r.z = m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14];
  return r;
}

HeadAngles MatrixToHeadAngles(const float rows[9]) {
  Matrix4 m = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m.m[r * 4 + c] = rows[r * 3 + c];
  }
  m.m[15] = 1.0f;

  const Vec3 ahead1 = {0.0, 0.0, 1.0};
  const Vec3 ahead2 = {0.0, 0.0, 2.0};
  Vec3 a = TransformPoint(ahead1, m);
  Vec3 b = TransformPoint(ahead2, m);
  HeadAngles angles;
  angles.heading = NormalizeDegrees(HeadingTo(a, b) * kRadToDeg);
  // Turn the view direction onto +z so that its pitch is taken in the y-z plane.
  RotateY(a, -angles.heading * kDegToRad);
  RotateY(b, -angles.heading * kDegToRad);
  angles.pitch = NormalizeDegrees(LevelPitchTo(a, b) * kRadToDeg);
  angles.bank = 0.0;
  return angles;
}

double LevelPitchTo(const Vec3& a, const Vec3& b) {
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  if (dy == 0.0) return 0.0;
  return std::atan2(dz, dy) + kHalfPi;
}

Vec3 GeoToEarthCentredDegrees(double latitude, double longitude, double radius) {
  Vec3 v = {0.0, 0.0, -radius};
  RotateX(v, latitude * kDegToRad);
  RotateY(v, -longitude * kDegToRad);
  return v;
}

Vec3 GeoToLocalDegrees(const Vec3& a, const Vec3& b) {
  const Vec3 pa = GeoToEarthCentredDegrees(a.x, a.y, a.z);
  const Vec3 pb = GeoToEarthCentredDegrees(b.x, b.y, b.z);
  Vec3 v = {pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
  RotateY(v, b.y * kDegToRad);
  RotateX(v, -b.x * kDegToRad);
  RotateX(v, kViewHalfPi);
  return v;
}

Vec3 LocalToGeoDegrees(const Vec3& position, const Vec3& offset) {
  Vec3 q = {offset.x, 6367310.0, offset.z};
  RotateX(q, -kViewHalfPi);
  RotateX(q, position.x * kDegToRad);
  RotateY(q, -position.y * kDegToRad);
  RotateY(q, kViewPi);
  const Vec3 centre = {0.0, 0.0, 0.0};
  const double h = -HeadingTo(centre, q);
  RotateY(q, h);
  const double p = -LevelPitchTo(centre, q);
  Vec3 result = {p * kRadToDeg, h * kRadToDeg, 6367310.0};
  while (result.y > 180.0) result.y -= 360.0;
  while (result.y < -180.0) result.y += 360.0;
  return result;
}
