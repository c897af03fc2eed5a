// The record the measuring build of the module exports as MeasuredSteps:
// what its steps took in the last frame, timed with QueryPerformanceCounter.
// The shipped module has no such export.
#pragma once
#include <cstdint>

enum MeasuredStep {
  kStepFrame,          // the whole frame update
  kStepTrafficTrack,   // the traffic view's step
  kStepTrafficList,    // reading the aircraft list (inside the traffic step)
  kStepSurfaceSearch,  // the walker's surface search
  kMeasuredStepCount
};

struct MeasuredSteps {
  uint32_t frames;                            // frame updates since load
  uint32_t calls[kMeasuredStepCount];         // calls in the last frame
  double microseconds[kMeasuredStepCount];    // their time in the last frame
};
