#include "math/vec3.h"

#include <cmath>

// Each rotation replaces the two off-axis components from their old values.
void RotateX(Vec3& v, double a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double y = v.y;
  const double z = v.z;
  v.y = c * y - s * z;
  v.z = s * y + c * z;
}

void RotateY(Vec3& v, double a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double x = v.x;
  const double z = v.z;
  v.x = c * x + s * z;
  v.z = c * z - s * x;
}

void RotateZ(Vec3& v, double a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double x = v.x;
  const double y = v.y;
  v.x = c * x - s * y;
  v.y = s * x + c * y;
}

double Dot(const Vec3& u, const Vec3& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

double Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }

Vec3& Normalize(Vec3& v) {
  const double length = Length(v);
  if (length != 0.0) {
    v.x /= length;
    v.y /= length;
    v.z /= length;
  } else {
    // A zero vector has no direction; callers get "straight ahead".
    v.x = 0.0;
    v.y = 0.0;
    v.z = 1.0;
  }
  return v;
}

// Angle of b - a in the x-z plane from +z toward +x, in [0, 2*pi].
double HeadingTo(const Vec3& a, const Vec3& b) {
  const double dx = a.x - b.x;
  const double dz = a.z - b.z;
  if (dz != 0.0) return std::atan2(dx, dz) + kPi;
  if (dx == 0.0) return 0.0;
  return dx > 0.0 ? 3.0 * kHalfPi : kHalfPi;
}

// Angle in the y-z plane, positive downward, in [-pi/2, 3*pi/2].
double PitchTo(const Vec3& a, const Vec3& b) {
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  if (dy != 0.0) return std::atan2(dz, dy) + kHalfPi;
  if (dz > 0.0) return kPi;
  return 0.0;
}

double LevelPitchTo(const Vec3& a, const Vec3& b) {
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  if (dy == 0.0) return 0.0;
  return std::atan2(dz, dy) + kHalfPi;
}
