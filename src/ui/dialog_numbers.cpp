#include "ui/dialog_numbers.h"

#include <cmath>
#include <cstdlib>

double DialogTextToDouble(const char* text) {
  double v = std::atof(text);
  return std::isfinite(v) ? v : 0.0;
}
