// The magnitude of a value, without the C runtime's fabs.
#pragma once

// |x|, exact as fabs. The 32-bit MinGW headers define fabs as an x87
// instruction in inline assembly: each call moves the SSE value through
// memory onto the x87 stack and back, a store-to-load round trip that the
// compiler may not move or drop. GCC's builtin is one and-mask.
inline double Abs(double x) { return __builtin_fabs(x); }
