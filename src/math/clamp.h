// Keeping a value within limits.
#pragma once
#include <cmath>

// v within [lo, hi]; NaN counts as 0, so a value that is not a number has
// no effect (an effect level, a rate, a head angle).
inline double ClampRange(double v, double lo, double hi) {
  if (std::isnan(v)) return 0.0;
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
