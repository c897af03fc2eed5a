// The module's own unit factors. The host variables' scales are beside
// their table in host/host_vars.h.
#pragma once

// The system's only degree/radian conversion factors, used as written
// (they differ slightly from 180/pi).
const double kDegToRad = 0.01745329251944;
const double kRadToDeg = 57.29577951471995;
const double kPi = 3.141592653589793;
const double kHalfPi = 1.5707963267948966;

const double kFeetPerMetre = 3.28084;
const double kMetresPerNauticalMile = 1852.0;
const double kMetresPerFoot = 0.3048;
