// The unit factors of the host's values and of the module's own, in one place.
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
// Host variable 71: metres north per degree of latitude.
const double kHostLatitudeMetresPerDegree = 111130.0;
// Host variable 72: 2^48 units per full turn of longitude, applied as two
// divisions by 2^24.
const double kHostLongitudeUnitsPer24Bits = 16777216.0;
// Host variable 2: ground elevation in metres x 256.
const double kHostElevationScale = 256.0;
// Host variable 351: load factor x 624.
const double kHostLoadFactorScale = 624.0;
