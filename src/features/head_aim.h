// Turning the cockpit head toward a point outside: the offset of a point in
// the own aircraft's axes and the head angles that look at it. Shared by the
// traffic track view and the scenery padlock.
#pragma once
#include "math/geodesy.h"
#include "math/types.h"

struct AircraftState;
struct ViewEngine;

// The sines and cosines of one rotation, taken once.
struct RotationAngle {
  double c;
  double s;
};

// What is the same for every point looked at in one frame: the own
// aircraft's earth-centred position and the rotations into its axes.
struct OwnAxes {
  Vec3 centre;                // the own aircraft, earth-centred
  RotationAngle toLocal[3];   // longitude, -latitude, pi/2
  RotationAngle toAircraft[3];  // -heading, -pitch, -bank
};

// A geographic point (radians, feet) as a point on the sphere.
SpherePoint SphereOf(double latitude, double longitude, double altitudeFeet);
void PrepareOwnAxes(OwnAxes* axes, const AircraftState& own);
// The point relative to the own aircraft in its axes (x right, y up,
// z ahead), metres; the same bits as GeoToLocal followed by RotateY by
// -heading, RotateX by -pitch and RotateZ by -bank.
Vec3 OffsetInOwnAxes(const OwnAxes& axes, const SpherePoint& p);
// The same offset from the point's earth-centred position (GeoToEarthCentred,
// the trigonometry of the two), for a caller that keeps that position.
// Inline: the traffic step runs it for hundreds of aircraft a frame.
inline Vec3 OffsetOfEarthCentred(const OwnAxes& axes, const Vec3& centred);

// Head angles in degrees toward an offset: heading positive right, pitch
// positive down, each reduced by 360 when above 180.
void HeadAnglesToward(Vec3 offset, double* pitch, double* heading);
// Writes pitch and heading into lookTarget and copies it into look, so the
// view turns at once. Angles that are not finite are not written: 0.
int AimHead(ViewEngine* engine, double pitch, double heading);

// ---- inline parts ----

// The rotations of RotateX, RotateY and RotateZ with their sine and cosine
// taken once for many points.
inline void TurnX(Vec3& v, const RotationAngle& r) {
  const double y = v.y;
  const double z = v.z;
  v.y = r.c * y - r.s * z;
  v.z = r.s * y + r.c * z;
}

inline void TurnY(Vec3& v, const RotationAngle& r) {
  const double x = v.x;
  const double z = v.z;
  v.x = r.c * x + r.s * z;
  v.z = r.c * z - r.s * x;
}

inline void TurnZ(Vec3& v, const RotationAngle& r) {
  const double x = v.x;
  const double y = v.y;
  v.x = r.c * x - r.s * y;
  v.y = r.s * x + r.c * y;
}

inline Vec3 OffsetOfEarthCentred(const OwnAxes& axes, const Vec3& e) {
  Vec3 d = {e.x - axes.centre.x, e.y - axes.centre.y, e.z - axes.centre.z};
  TurnY(d, axes.toLocal[0]);
  TurnX(d, axes.toLocal[1]);
  TurnX(d, axes.toLocal[2]);
  TurnY(d, axes.toAircraft[0]);
  TurnX(d, axes.toAircraft[1]);
  TurnZ(d, axes.toAircraft[2]);
  return d;
}
