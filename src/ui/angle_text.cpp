#include "ui/angle_text.h"

#include <cmath>
#include <cstdio>

#include "math/angles.h"
#include "math/magnitude.h"
#include "math/units.h"
#include "ui/dialog_numbers.h"

namespace {

const char* FormatAngle(double degrees, char positive, char negative, char* text, int size) {
  if (size <= 0) return text;
  double whole = std::trunc(degrees);
  double fraction = degrees - whole;
  char letter = degrees >= 0.0 ? positive : negative;
  std::snprintf(text, static_cast<size_t>(size), "%c%.0f%c%.2f'", letter, Abs(whole), kDegreeSign,
                Abs(fraction * 60.0));
  return text;
}

}  // namespace

const char* FormatLatitude(double radians, char* text, int size) {
  return FormatAngle(radians * kRadToDeg, 'N', 'S', text, size);
}

const char* FormatLongitude(double radians, char* text, int size) {
  double d = radians * kRadToDeg;
  WrapDegrees(d);
  return FormatAngle(d, 'E', 'W', text, size);
}

double ParseAngle(const char* text) {
  double sign = 1.0;
  // Each part is read where it starts: the number ends before the degree sign
  // or the apostrophe anyway, so no copy (and no limit) is needed.
  const char* degrees = "";
  const char* minutes = "";
  int degreesRead = 0;
  const char* p = text;
  while (*p) {
    char c = *p;
    if (c == 'N' || c == 'E') {
      sign = 1.0;
      ++p;
    } else if (c == 'S' || c == 'W') {
      sign = -1.0;
      ++p;
    } else if (c == ' ') {
      while (*p && static_cast<unsigned char>(*p) < 33) ++p;
    } else if (!degreesRead) {
      degrees = p;
      while (*p && *p != kDegreeSign) ++p;
      if (*p) ++p;
      degreesRead = 1;
    } else {
      minutes = p;
      while (*p && *p != '\'') ++p;
      if (*p) ++p;
    }
  }
  return (DialogTextToDouble(minutes) / 60.0 + DialogTextToDouble(degrees)) * kDegToRad * sign;
}
