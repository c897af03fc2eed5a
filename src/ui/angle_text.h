// Latitudes and longitudes as the setup dialog shows and reads them:
// hemisphere letter, whole degrees, degree sign, minutes, apostrophe.
#pragma once

// The degree sign of the Windows-1252 code page.
const char kDegreeSign = '\xB0';

// "N45°50.20'" / "S0°30.00'"; returns text. Cut short to size when needed.
const char* FormatLatitude(double radians, char* text, int size);
// The same with E/W, the angle first wrapped into (-180, 180].
const char* FormatLongitude(double radians, char* text, int size);
// Reads either form back, also plain degrees ("12.5") and blanks between
// the parts; the last of N/E/S/W gives the sign. Radians.
double ParseAngle(const char* text);
