// A random triangle record of the varied surface scenes (vertices A, B, C
// and the normal: 12 floats), for the tests' scenes and the stand-in's.
#pragma once
#include "test_random.h"

inline void RandomTriangleInto(TestRandom& rng, float t[12]) {
  for (int i = 0; i < 9; ++i) t[i] = i % 3 == 1 ? rng.Range(-10, 60) : rng.Range(-40, 40);
  if (rng.Below(4) == 0) {
    for (int i = 9; i < 12; ++i) t[i] = rng.Range(-1, 1);
  } else {
    // The true normal (either side up), as the host's models carry it.
    const float ux = t[3] - t[0], uy = t[4] - t[1], uz = t[5] - t[2];
    const float vx = t[6] - t[0], vy = t[7] - t[1], vz = t[8] - t[2];
    t[9] = uy * vz - uz * vy;
    t[10] = uz * vx - ux * vz;
    t[11] = ux * vy - uy * vx;
  }
  if (rng.Below(5) == 0) {  // level, so that the vertical probe meets it often
    t[1] = t[4] = t[7] = rng.Range(0, 50);
    t[9] = t[11] = 0.0f;
    t[10] = rng.Below(2) ? 1.0f : -1.0f;
  }
}
