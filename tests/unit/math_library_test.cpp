// The C library's functions that the module's geometry rests on, over a
// table of arguments: their identities hold in both builds. The table's
// values are what the dump mode prints to compare the two builds' libraries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "math/units.h"
#include "support/value_dump.h"

namespace {

TEST(MathLibrary, SineCosineArcTangentAndRootKeepTheirIdentities) {
  const double args[] = {0.0,  1e-9, 0.001, 0.0174532925199, 0.5,  0.8, 1.0,      kHalfPi - 1e-12, 2.0,
                         2.5,  3.0,  kPi,   -0.3,            -1.1, 4.0, 6.283185, 100.0,           1e5};
  for (const double a : args) {
    const std::string row = DumpRow(a);
    SCOPED_TRACE(row);
    const double s = std::sin(a), c = std::cos(a), t = std::atan2(s, c);
    DumpValue("sin", row, "value", s);
    DumpValue("cos", row, "value", c);
    DumpValue("atan2(sin,cos)", row, "value", t);
    DumpValue("atan", row, "value", std::atan(a));
    DumpValue("sqrt", row, "value", std::sqrt(std::fabs(a)));
    if (std::fabs(a) <= 1.0) {
      DumpValue("asin", row, "value", std::asin(a));
      DumpValue("acos", row, "value", std::acos(a));
    }
    EXPECT_NEAR(1.0, s * s + c * c, 4e-16);
    EXPECT_NEAR(std::remainder(a, 2 * kPi), t, 1e-15 * (1.0 + std::fabs(a)));
    const double r = std::sqrt(std::fabs(a));
    EXPECT_NEAR(std::fabs(a), r * r, 2.3e-16 * std::fabs(a));
  }
}

}  // namespace
