// The view engine's angle folding, smoothing steps, float matrices and
// degree-based geodesy. Angles in degrees unless stated.
#pragma once
#include <cmath>

#include "math/angles.h"
#include "math/types.h"

// Sixteen floats, row-major; a point is a row vector multiplied from the left.
struct Matrix4 {
  float m[16];
};

// Pitch (down positive), heading (right positive), bank, degrees.
struct HeadAngles {
  double pitch;
  double heading;
  double bank;
};

// The time step of the engine's movements: a clock that went back (timer
// wrap) or a broken value moves nothing, so nothing runs backwards or away.
inline double ElapsedStep(double dt) { return (dt > 0.0 && std::isfinite(dt)) ? dt : 0.0; }

double AngleDifference(double a, double b);
int ApproachValue(double& value, double target, double rate, double dt);
int ApproachAngle(double& value, double target, double rate, double dt);
// ApproachValue on each component, each at its own rate.
void ApproachVector(Vec3& value, const Vec3& target, const Vec3& rate, double dt);

Matrix4 RotationMatrixX(double a);
Matrix4 RotationMatrixY(double a);
Matrix4 RotationMatrixZ(double a);
Matrix4 ScaleMatrix(const Vec3& s);
// out = b . a: the second argument is the left factor.
Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b);
Vec3 TransformPoint(const Vec3& p, const Matrix4& m);
// rows: the nine floats of rows 0..2, columns 0..2 of a host matrix.
HeadAngles MatrixToHeadAngles(const float rows[9]);
