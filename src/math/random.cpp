/*
 * Advances one shared 32-bit linear congruential state and returns bits 16 to 30.
 */
#include "math/random.h"

static uint32_t g_randomState = 1;

int NextRandom() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

void SetRandomState(uint32_t state) { g_randomState = state; }
