#include "features/head_aim.h"

#include <cmath>

#include "engine/view_engine.h"
#include "host/aircraft_state.h"
#include "math/units.h"
#include "math/vec3.h"

namespace {

RotationAngle AngleOf(double a) {
  RotationAngle r = {std::cos(a), std::sin(a)};
  return r;
}

}  // namespace

SpherePoint SphereOf(double latitude, double longitude, double altitudeFeet) {
  SpherePoint p = {latitude, longitude, altitudeFeet * kMetresPerFoot + kEarthRadius};
  return p;
}

void PrepareOwnAxes(OwnAxes* axes, const AircraftState& own) {
  const SpherePoint origin = SphereOf(own.latitude, own.longitude, own.altitude);
  axes->centre = GeoToEarthCentred(origin);
  axes->toLocal[0] = AngleOf(origin.longitude);
  axes->toLocal[1] = AngleOf(-origin.latitude);
  axes->toLocal[2] = AngleOf(kHalfPi);
  axes->toAircraft[0] = AngleOf(-(own.heading * kDegToRad));
  axes->toAircraft[1] = AngleOf(-(own.pitch * kDegToRad));
  axes->toAircraft[2] = AngleOf(-(own.bank * kDegToRad));
}

Vec3 OffsetInOwnAxes(const OwnAxes& axes, const SpherePoint& p) {
  return OffsetOfEarthCentred(axes, GeoToEarthCentred(p));
}

void HeadAnglesToward(Vec3 offset, double* pitch, double* heading) {
  const Vec3 origin = {0.0, 0.0, 0.0};
  const double h = HeadingTo(origin, offset);
  RotateY(offset, -h);
  const double p = PitchTo(origin, offset);
  *heading = h * kRadToDeg;
  *pitch = p * kRadToDeg;
  if (*heading > 180.0) *heading -= 360.0;
  if (*pitch > 180.0) *pitch -= 360.0;
}

int AimHead(ViewEngine* engine, double pitch, double heading) {
  // A point of NaN (a broken traffic entry) must not reach the host's view.
  if (!std::isfinite(pitch) || !std::isfinite(heading)) return 0;
  CockpitView& v = engine->cockpit;
  v.lookTarget.x = pitch;
  v.lookTarget.y = heading;
  v.look = v.lookTarget;
  return 1;
}
