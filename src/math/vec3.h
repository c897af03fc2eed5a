// Vector and rotation arithmetic on Vec3 (radians unless stated).
#pragma once
#include "math/types.h"
#include "math/units.h"

void RotateX(Vec3& v, double a);
void RotateY(Vec3& v, double a);
void RotateZ(Vec3& v, double a);
double Dot(const Vec3& u, const Vec3& v);
double Length(const Vec3& v);
Vec3& Normalize(Vec3& v);
double HeadingTo(const Vec3& a, const Vec3& b);
double PitchTo(const Vec3& a, const Vec3& b);
// Like PitchTo, but a direction without vertical extent is level (0).
double LevelPitchTo(const Vec3& a, const Vec3& b);
