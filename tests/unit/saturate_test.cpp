#include "math/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

TEST(Saturate, TruncatesTowardZeroAndSaturatesWithNaNAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in;
    int32_t out32;
    int16_t out16;
  };
  const Case cases[] = {
      {1.9, 1, 1},
      {-1.9, -1, -1},
      {nan, 0, 0},
      {inf, INT32_MAX, INT16_MAX},
      {-inf, INT32_MIN, INT16_MIN},
      {3e9, INT32_MAX, INT16_MAX},
      {-3e9, INT32_MIN, INT16_MIN},
      {40000.0, 40000, INT16_MAX},
      {-40000.0, -40000, INT16_MIN},
      {2147483647.0, INT32_MAX, INT16_MAX},
      {-2147483648.0, INT32_MIN, INT16_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out32, SaturatingTruncate32(c.in)) << c.in;
    EXPECT_EQ(c.out16, SaturatingTruncate16(c.in)) << c.in;
  }
}
