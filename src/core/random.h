// The module's single pseudo-random sequence (state 1 at load, never reseeded).
#pragma once
#include <cstdint>

int NextRandom();
// Tests only: puts the sequence back to a known state.
void SetRandomState(uint32_t state);
