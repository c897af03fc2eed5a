#include "ui/dialog_numbers.h"

#include <cmath>
#include <cstdlib>

#include "math/clamp.h"

double DialogTextToDouble(const char* text) {
  double v = std::atof(text);
  return std::isfinite(v) ? v : 0.0;
}

double DialogTextToRate(const char* text, double limit) {
  // Read as it stands: 1e999 is above the limit like 3 is.
  return ClampRange(std::strtod(text, nullptr), 0.0, limit);
}
