#include "host/host_encoding.h"

#include <cmath>

#include "host/host_layout.h"
#include "host/platform_host.h"
#include "math/magnitude.h"

namespace {
// The low 32 bits of an integral double of any magnitude, as the host's
// 32-bit field keeps them; non-finite values give 0.
uint32_t LowWord32(double integral) {
  if (!std::isfinite(integral)) return 0;
  double low = std::fmod(integral, 4294967296.0);  // exact
  return static_cast<uint32_t>(static_cast<int64_t>(low));
}
}  // namespace

void EncodeHostFixed64(double v, int32_t* integerPart, uint32_t* fraction) {
  // The integer part wraps like the host's 32-bit word: a full turn of
  // longitude is exactly 2^32, so east longitudes given as [-2pi, -pi) land
  // where they belong. NaN and infinities encode as zero.
  if (!std::isfinite(v)) {
    *integerPart = 0;
    *fraction = 0;
    return;
  }
  *integerPart = static_cast<int32_t>(LowWord32(std::trunc(v)));
  double magnitude = Abs(v);
  *fraction = static_cast<uint32_t>((magnitude - std::floor(magnitude)) * 4294967295.0);
}

uint32_t HostAngle32(double degrees) {
  return LowWord32(std::trunc(degrees / 360.0 * 4294967295.0));
}

void EncodeHostPosition(double latitude, double longitude, double altitudeMetres, HostAddress destination) {
  if (destination == 0) return;
  const double scaled[3] = {latitude * kViewLatitudeUnitsPerDegree, longitude * kViewLongitudeUnitsPerDegree, altitudeMetres};
  uint32_t words[6];
  for (int i = 0; i < 3; ++i) {
    int32_t whole;
    EncodeHostFixed64(scaled[i], &whole, &words[2 * i]);
    words[2 * i + 1] = static_cast<uint32_t>(whole);
  }
  HostWrite(destination, words, sizeof words);
}

void EncodeHostAngles(double pitch, double heading, double bank, HostAddress destination) {
  if (destination == 0) return;
  const uint32_t words[3] = {HostAngle32(pitch), HostAngle32(bank), HostAngle32(heading)};
  HostWrite(destination, words, sizeof words);
}
