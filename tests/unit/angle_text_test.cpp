#include <gtest/gtest.h>

#include <string>

#include "math/units.h"
#include "ui/angle_text.h"

namespace {

// The degree sign, kept apart so that no hex escape runs into a digit.
#define DEG "\xB0"

std::string Latitude(double degrees) {
  char text[64];
  return FormatLatitude(degrees * kDegToRad, text, sizeof text);
}
std::string Longitude(double degrees) {
  char text[64];
  return FormatLongitude(degrees * kDegToRad, text, sizeof text);
}

TEST(AngleText, FormatsHemisphereDegreesAndMinutes) {
  char text[64];
  EXPECT_EQ("N45" DEG "50.20'", std::string(FormatLatitude(0.8, text, sizeof text)));
  EXPECT_EQ("W120" DEG "19.27'", std::string(FormatLongitude(-2.1, text, sizeof text)));
  EXPECT_EQ("S0" DEG "30.00'", Latitude(-0.5));
  EXPECT_EQ("N0" DEG "0.00'", Latitude(0.0));
  EXPECT_EQ("E0" DEG "0.00'", Longitude(0.0));
  // Wrapped into (-180, 180] first.
  EXPECT_EQ("W170" DEG "0.00'", Longitude(190.0));
  // Minutes are rounded by the format: 59.996 shows as 60.00.
  EXPECT_EQ("N45" DEG "60.00'", Latitude(45.0 + 59.996 / 60.0));
}

TEST(AngleText, FormatStaysInsideItsBuffer) {
  char text[8] = "xxxxxxx";
  FormatLatitude(1e300, text, sizeof text);
  EXPECT_EQ(7u, std::string(text).size());
  EXPECT_EQ('N', text[0]);
  char none[1] = {'x'};
  FormatLatitude(1.0, none, 0);
  EXPECT_EQ('x', none[0]);
}

TEST(AngleText, ParsesTheFormsPeopleType) {
  struct Case {
    const char* text;
    double degrees;
  } cases[] = {
      {"45" DEG "30'", 45.5},
      {"S 33" DEG "52.00'", -(33.0 + 52.0 / 60.0)},
      {"12.5", 12.5},
      {"", 0.0},
      {"N45" DEG "50.20'", 45.0 + 50.2 / 60.0},
      {"W120" DEG "19.27'", -(120.0 + 19.27 / 60.0)},
      // The last hemisphere letter counts, also after the numbers.
      {"N10" DEG "30' S", -10.5},
      {"S N 5", 5.0},
      // Blanks and control characters between the parts are skipped.
      {"  7" DEG " \t 6'", 7.1},
      {"abc", 0.0},
      {DEG "30'", 0.5},
      {"N45" DEG "60.00'", 46.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.degrees * kDegToRad, ParseAngle(c.text), 1e-12) << c.text;
}

TEST(AngleText, ShownAnglesReadBackToTheDisplaysPrecision) {
  const double degrees[] = {-0.5, 45.8366, -33.8667, 89.99, -120.3211, 0.004, 179.5};
  for (double d : degrees) {
    // A hundredth of a minute.
    EXPECT_NEAR(d, ParseAngle(Latitude(d).c_str()) * kRadToDeg, 0.01 / 60.0) << d;
    EXPECT_NEAR(d, ParseAngle(Longitude(d).c_str()) * kRadToDeg, 0.01 / 60.0) << d;
  }
}

TEST(AngleText, TextsThatGiveNoFiniteNumberGiveZero) {
  EXPECT_EQ(0.0, ParseAngle("inf" DEG "nan'"));
  EXPECT_EQ(0.0, ParseAngle("1e999"));
}

}  // namespace
