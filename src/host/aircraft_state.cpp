#include "host/aircraft_state.h"

#include <cmath>

#include "host/host_vars.h"
#include "math/angles.h"
#include "math/vec3.h"

namespace {

// A heading the host reports as NaN or infinite gives no direction: the
// track is then north, so nothing that is not a number reaches the cameras.
double GroundTrack(double heading, const Vec3& velocity) {
  const Vec3 origin = {0.0, 0.0, 0.0};
  const double t = HeadingTo(origin, velocity) * kRadToDeg + heading;
  return std::isfinite(t) ? NormalizeDegrees(t) : 0.0;
}

}  // namespace

void DeriveAircraftState(AircraftState* a) {
  double latitudeDeg = HostVarValue(kVarLatitude) / kHostLatitudeMetresPerDegree;
  double longitudeDeg = HostLongitudeDegrees(HostVarValue(kVarLongitude));
  a->altitude = HostVarValue(kVarAltitude) * kFeetPerMetre;
  a->pitch = HostVarValue(kVarPitch);
  a->heading = HostVarValue(kVarHeading);
  a->bank = HostVarValue(kVarBank);
  a->velocityX = HostVarValue(kVarBodyVelocityX) * kMetresPerFoot;
  a->velocityY = HostVarValue(kVarBodyVelocityY) * kMetresPerFoot;
  a->velocityZ = HostVarValue(kVarBodyVelocityZ) * kMetresPerFoot;
  a->groundAltitude = HostVarValue(kVarGroundElevation) / kHostElevationScale * kFeetPerMetre;
  a->heightAboveGround = a->altitude - a->groundAltitude;
  a->loadFactor = HostVarValue(kVarLoadFactor) / kHostLoadFactorScale;

  const Vec3 velocity = {a->velocityX, a->velocityY, a->velocityZ};
  a->groundTrack = GroundTrack(a->heading, velocity);

  a->latitude = latitudeDeg * kDegToRad;
  a->longitude = longitudeDeg * kDegToRad;
}
