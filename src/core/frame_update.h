// The per-frame heartbeat run on the host's message 1126.
#pragma once

struct FrameClock {
  float previousStamp;  // ms, single precision like the host's own clock
  float frameDt;        // s, at most 1
  double runTime;       // s since load, never reset
  int approachSeeded;   // the approach point is seeded once per load
};

void RunFrameUpdate();
