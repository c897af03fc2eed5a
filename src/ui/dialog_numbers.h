// Numbers typed into the dialogs' edit boxes: any text is accepted, reading
// stops at the first character that does not fit, text without digits gives 0.
// Integers are read with SaturatingTextToInt (math/saturate.h).
#pragma once

// atof's reading; a text that gives no finite number ("nan", "inf", 1e999)
// counts as no number and gives 0, so nothing downstream meets NaN.
double DialogTextToDouble(const char* text);
// A rate field: atof's reading limited to 0 ... limit; a value above the
// limit (+inf too) gives the limit, one below 0 (-inf too) or not a number
// gives 0.
double DialogTextToRate(const char* text, double limit);
