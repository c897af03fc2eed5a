#include "engine/tower_position.h"

#include <cmath>
#include <cstdint>

#include "host/host_encoding.h"
#include "host/host_layout.h"
#include "host/platform_host.h"
#include "math/magnitude.h"
#include "math/saturate.h"
#include "math/units.h"

void UpdateTowerFields(TowerPositionFields* f, HostAddress block) {
  if (block == 0) return;
  f->latitudeFraction = block + kTowerLatitudeFraction;
  f->latitudeInteger = block + kTowerLatitudeInteger;
  f->longitudeFraction = block + kTowerLongitudeFraction;
  f->longitudeInteger = block + kTowerLongitudeInteger;
  f->altitude = block + kTowerAltitude;
}

void SetTowerPosition(const TowerPositionFields& f, const GeoPoint& point) {
  if (f.latitudeFraction == 0 || f.latitudeInteger == 0 || f.longitudeFraction == 0 ||
      f.longitudeInteger == 0 || f.altitude == 0)
    return;
  // NaN would encode as 0 degrees north, 0 east, and a latitude past a pole
  // as some other place; longitudes come in [-2pi, 0] and wrap in encoding.
  if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude) || !std::isfinite(point.altitude) ||
      Abs(point.latitude) > kHalfPi)
    return;

  double a = point.latitude / kHalfPi * kTowerLatitudeScale;
  double o = point.longitude / kPi * kTowerLongitudeScale;
  int32_t latitudeInteger, longitudeInteger;
  uint32_t latitudeFraction, longitudeFraction;
  EncodeHostFixed64(a, &latitudeInteger, &latitudeFraction);
  EncodeHostFixed64(o, &longitudeInteger, &longitudeFraction);
  // Only the low 16 bits of the whole metres go to the host.
  uint16_t altitude =
      static_cast<uint16_t>(static_cast<uint32_t>(SaturatingTruncate32(point.altitude * kMetresPerFoot)));

  HostWrite(f.latitudeFraction, &latitudeFraction, 4);
  HostWrite(f.latitudeInteger, &latitudeInteger, 4);
  HostWrite(f.longitudeFraction, &longitudeFraction, 4);
  HostWrite(f.longitudeInteger, &longitudeInteger, 4);
  HostWrite(f.altitude, &altitude, 2);
}
