// Double to integer conversions for the host's fixed-size fields: truncation
// toward zero, saturating at the type's range, NaN as 0 (a plain cast of an
// out-of-range double is undefined behaviour). Also the reading of an
// integer's text, saturated the same way.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

inline int32_t SaturatingTruncate32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

inline int16_t SaturatingTruncate16(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 32767.0) return INT16_MAX;
  if (v <= -32768.0) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// atol's reading of an int's text, saturated at the int range instead of
// undefined on overflow.
inline int SaturatingTextToInt(const char* text) {
  long parsed = std::strtol(text, nullptr, 10);
  return parsed > 2147483647L ? 2147483647 : parsed < -2147483647L - 1 ? -2147483647 - 1 : static_cast<int>(parsed);
}
