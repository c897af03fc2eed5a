// The seam's clock on real Windows: the multimedia timer.
#include <windows.h>

#include "host/platform_clock.h"

uint32_t PlatformTimeMs() { return timeGetTime(); }
