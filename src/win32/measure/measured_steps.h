// The record the measuring build of the module exports as MeasuredSteps:
// what its steps took in the last frame, timed with QueryPerformanceCounter,
// and beside the surface search and the traffic step their floors (bare
// loops over the same data, src/win32/measure/*_floor.h), run in the same
// frames in alternating order. The shipped module has no such export.
#pragma once
#include <cstdint>

enum MeasuredStep {
  kStepFrame,          // the whole frame update, less the floors and the flushes
  kStepTrafficTrack,   // the traffic view's step
  kStepTrafficList,    // reading the aircraft list (inside the traffic step)
  kStepSurfaceSearch,  // the walker's surface search
  kStepTrafficFloor,   // the traffic step's floor
  kStepSurfaceFloor,   // the surface search's floor
  kMeasuredStepCount
};

// Bytes touched before each timed step and before its floor in the cold
// mode: at least twice the last-level cache of the machines measured.
const uint32_t kColdBytes = 64u << 20;

struct MeasuredSteps {
  uint32_t frames;                          // frame updates since load
  uint32_t calls[kMeasuredStepCount];       // calls in the last frame
  double microseconds[kMeasuredStepCount];  // their time in the last frame
  // Inside the frame's round trip but not the module's own work: the
  // floors and the cold mode's flushes of the last frame.
  double extraMicroseconds;
  // Steps since load whose result differed from their floor's (a floor
  // that did less than the step would be no floor).
  uint32_t floorMismatches;
  uint32_t floorRuns;
  // Set by the caller: 1 to flush the caches before each step and its floor.
  int32_t cold;
};
