// The measuring build's timing of the module's steps. The linker sends each
// call of a timed function to its __wrap_ twin here (-Wl,--wrap), which
// times the original: the code measured is the code the module ships with.
#include <windows.h>

#include "win32/measure/measured_steps.h"

struct FeatureContext;
struct SurfaceProbe;
struct TrafficItem;
struct ViewEngine;

extern "C" {

MeasuredSteps g_measuredSteps;

void __real__Z14RunFrameUpdatev();
void __real__Z19RunTrafficTrackStepRK14FeatureContext(const FeatureContext& c);
int __real__Z15ReadTrafficListP11TrafficItemi(TrafficItem* items, int capacity);
int __real__Z17FindWalkerSurfacePK10ViewEngineP12SurfaceProbe(const ViewEngine* engine, SurfaceProbe* probe);

}  // extern "C"

namespace {

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

void Account(int step, LONGLONG start) {
  static double microsecondsPerTick;
  if (microsecondsPerTick == 0.0) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    microsecondsPerTick = 1e6 / static_cast<double>(f.QuadPart);
  }
  g_measuredSteps.calls[step] += 1;
  g_measuredSteps.microseconds[step] += static_cast<double>(Now() - start) * microsecondsPerTick;
}

}  // namespace

extern "C" {

void __wrap__Z14RunFrameUpdatev() {
  for (int i = 0; i < kMeasuredStepCount; ++i) {
    g_measuredSteps.calls[i] = 0;
    g_measuredSteps.microseconds[i] = 0.0;
  }
  const LONGLONG start = Now();
  __real__Z14RunFrameUpdatev();
  Account(kStepFrame, start);
  g_measuredSteps.frames += 1;
}

void __wrap__Z19RunTrafficTrackStepRK14FeatureContext(const FeatureContext& c) {
  const LONGLONG start = Now();
  __real__Z19RunTrafficTrackStepRK14FeatureContext(c);
  Account(kStepTrafficTrack, start);
}

int __wrap__Z15ReadTrafficListP11TrafficItemi(TrafficItem* items, int capacity) {
  const LONGLONG start = Now();
  const int n = __real__Z15ReadTrafficListP11TrafficItemi(items, capacity);
  Account(kStepTrafficList, start);
  return n;
}

int __wrap__Z17FindWalkerSurfacePK10ViewEngineP12SurfaceProbe(const ViewEngine* engine, SurfaceProbe* probe) {
  const LONGLONG start = Now();
  const int found = __real__Z17FindWalkerSurfacePK10ViewEngineP12SurfaceProbe(engine, probe);
  Account(kStepSurfaceSearch, start);
  return found;
}

}  // extern "C"
