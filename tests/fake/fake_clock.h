// The fake's clock (host/platform_clock.h): the time is what the test sets.
#pragma once
#include <cstdint>
#include "host/platform_clock.h"

void FakeSetTimeMs(uint32_t ms);

// Back to 0 ms (FakeReset does every part).
void FakeClockReset();
