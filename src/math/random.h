// The module's single pseudo-random sequence (state 1 at load, never reseeded).
#pragma once
#include <cstdint>

int NextRandom();
// Puts the sequence at a known state; 1 is its state at load.
void SetRandomState(uint32_t state);
