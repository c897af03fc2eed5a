// A small deterministic random sequence for tests that build random scenes:
// the same scene on every run and in both builds.
#pragma once
#include <cstdint>

struct TestRandom {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double Unit() { return Next() / 16777216.0; }
  float Range(double lo, double hi) { return static_cast<float>(lo + (hi - lo) * Unit()); }
  double RangeDouble(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};
