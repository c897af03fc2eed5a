// Folding angles in degrees. The two folds differ only in their range:
// NormalizeDegrees gives [0, 360] (exactly 360 stays), WrapDegrees (-180, 180].
#pragma once

// Before folding an angle in degrees by repeated steps of 360: returns 0 for
// a value that is not finite (the loops would never end; leave it alone) and
// brings a huge one within two turns by fmod, which is exact, so the loops
// then give the result they would have given.
int PrepareDegreeFold(double& d);

// [0, 360]; a value that is not finite is returned as it is.
double NormalizeDegrees(double a);
// (-180, 180] in place; a value that is not finite is left as it is.
void WrapDegrees(double& d);
