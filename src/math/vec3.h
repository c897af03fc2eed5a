// Vector and rotation arithmetic on Vec3 (radians unless stated).
#pragma once
#include "host/host_types.h"

// The system's only degree/radian conversion factors, used as written.
const double kDegToRad = 0.01745329251944;
const double kRadToDeg = 57.29577951471995;
const double kPi = 3.141592653589793;
const double kHalfPi = 1.5707963267948966;

void RotateX(Vec3& v, double a);
void RotateY(Vec3& v, double a);
void RotateZ(Vec3& v, double a);
double Dot(const Vec3& u, const Vec3& v);
double Length(const Vec3& v);
Vec3& Normalize(Vec3& v);
double HeadingTo(const Vec3& a, const Vec3& b);
double PitchTo(const Vec3& a, const Vec3& b);
void WrapDegrees(double& d);

// Before folding an angle in degrees by repeated steps of 360: returns 0 for
// a value that is not finite (the loops would never end; leave it alone) and
// brings a huge one within two turns by fmod, which is exact, so the loops
// then give the result they would have given.
int PrepareDegreeFold(double& d);
