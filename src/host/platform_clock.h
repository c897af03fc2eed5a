// The seam's clock. Win32: src/win32/clock_win32.cpp; fake:
// tests/fake/fake_clock.cpp.
#pragma once
#include <cstdint>

// Milliseconds of the multimedia timer (wraps after 49.7 days).
uint32_t PlatformTimeMs();
