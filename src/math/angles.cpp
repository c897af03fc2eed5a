/*
 * Folds degrees by steps of 360, after PrepareDegreeFold has shortened huge values.
 */
#include "math/angles.h"

#include <cmath>

int PrepareDegreeFold(double& d) {
  if (!std::isfinite(d)) return 0;
  if (d > 10000.0) {
    // The extra turn keeps 10800 at 360, as stepping would.
    d = std::fmod(d, 360.0) + 360.0;
  } else if (d < -10000.0) {
    d = std::fmod(d, 360.0) - 360.0;
  }
  return 1;
}

double NormalizeDegrees(double a) {
  if (!PrepareDegreeFold(a)) return a;
  while (a < 0.0) a += 360.0;
  while (a > 360.0) a -= 360.0;
  return a;
}

void WrapDegrees(double& d) {
  d = NormalizeDegrees(d);
  if (d > 180.0) d -= 360.0;
}
