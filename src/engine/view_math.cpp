#include "engine/view_math.h"

#include <cmath>

#include "math/angles.h"
#include "math/vec3.h"

double AngleDifference(double a, double b) {
  a = NormalizeDegrees(a);
  b = NormalizeDegrees(b);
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

void ApproachVector(Vec3& value, const Vec3& target, const Vec3& rate, double dt) {
  ApproachValue(value.x, target.x, rate.x, dt);
  ApproachValue(value.y, target.y, rate.y, dt);
  ApproachValue(value.z, target.z, rate.z, dt);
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
