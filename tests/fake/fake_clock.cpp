#include "fake/fake_clock.h"

namespace {

uint32_t g_timeMs = 0;

}  // namespace

void FakeClockReset() { g_timeMs = 0; }

void FakeSetTimeMs(uint32_t ms) { g_timeMs = ms; }

uint32_t PlatformTimeMs() { return g_timeMs; }
