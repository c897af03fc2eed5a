// The measuring build's timing of the module's steps. The linker sends each
// call of a timed function to its __wrap_ twin here (-Wl,--wrap), which
// times the original: the code measured is the code the module ships with.
// The surface search and the traffic step are timed beside their floors on
// the same data in the same frame, taking turns at going first, and their
// results compared; in the cold mode the caches are flushed before each.
#include <windows.h>

#include <cstring>

#include "engine/traffic_list.h"
#include "engine/view_engine.h"
#include "features/feature_context.h"
#include "settings/settings.h"
#include "win32/measure/measured_steps.h"
#include "win32/measure/surface_floor.h"
#include "win32/measure/traffic_floor.h"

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

double Microseconds(LONGLONG ticks) {
  static double microsecondsPerTick;
  if (microsecondsPerTick == 0.0) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    microsecondsPerTick = 1e6 / static_cast<double>(f.QuadPart);
  }
  return static_cast<double>(ticks) * microsecondsPerTick;
}

void Account(int step, LONGLONG start) {
  g_measuredSteps.calls[step] += 1;
  g_measuredSteps.microseconds[step] += Microseconds(Now() - start);
}

// Host memory is this process's memory.
struct DirectHost {
  static const uint8_t* At(uint32_t address) { return reinterpret_cast<const uint8_t*>(address); }
  static uint32_t Call1(uint32_t f, uint32_t a) { return reinterpret_cast<uint32_t(__stdcall*)(uint32_t)>(f)(a); }
  static uint32_t Call2(uint32_t f, uint32_t a, uint32_t b) {
    return reinterpret_cast<uint32_t(__stdcall*)(uint32_t, uint32_t)>(f)(a, b);
  }
};

// In the cold mode, what the step would find in the caches is pushed out
// first, as a simulator's rendering between two frames does. Not timed.
volatile uint32_t g_coldSink;
void FlushIfCold() {
  if (!g_measuredSteps.cold) return;
  static uint8_t* bytes = nullptr;
  const LONGLONG start = Now();
  if (bytes == nullptr) {
    // Written once, so that each page is memory of its own, not the
    // system's shared page of zeros; then only read, so that the step
    // does not pay for writing back what the flush left dirty.
    bytes = static_cast<uint8_t*>(VirtualAlloc(nullptr, kColdBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (bytes != nullptr)
      for (uint32_t i = 0; i < kColdBytes; i += 64) bytes[i] = static_cast<uint8_t>(i >> 6);
  }
  if (bytes != nullptr) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kColdBytes; i += 64) sum += bytes[i];
    g_coldSink = sum;
  }
  g_measuredSteps.extraMicroseconds += Microseconds(Now() - start);
}

// Which of a step and its floor goes first, by turns, for each step.
int g_trafficFloorFirst, g_surfaceFloorFirst;

void AccountFloor(int step, LONGLONG start) {
  const double us = Microseconds(Now() - start);
  g_measuredSteps.calls[step] += 1;
  g_measuredSteps.microseconds[step] += us;
  g_measuredSteps.extraMicroseconds += us;
}

traffic_floor::State g_trafficFloor;

void RunTrafficFloor(const FeatureContext& c, HostAddress iface, HostAddress count, HostAddress get) {
  FlushIfCold();
  const LONGLONG start = Now();
  traffic_floor::Step<DirectHost>(g_trafficFloor, iface, count, get, *c.aircraft, *c.settings);
  AccountFloor(kStepTrafficFloor, start);
}

double RunSurfaceFloor(HostAddress header, const SurfaceProbe& probe) {
  FlushIfCold();
  const LONGLONG start = Now();
  const double best = surface_floor::FindSurfaceFloor<DirectHost>(header, probe);
  AccountFloor(kStepSurfaceFloor, start);
  return best;
}

}  // namespace

extern "C" {

void __wrap__Z14RunFrameUpdatev() {
  for (int i = 0; i < kMeasuredStepCount; ++i) {
    g_measuredSteps.calls[i] = 0;
    g_measuredSteps.microseconds[i] = 0.0;
  }
  g_measuredSteps.extraMicroseconds = 0.0;
  const LONGLONG start = Now();
  __real__Z14RunFrameUpdatev();
  Account(kStepFrame, start);
  g_measuredSteps.microseconds[kStepFrame] -= g_measuredSteps.extraMicroseconds;
  g_measuredSteps.frames += 1;
}

void __wrap__Z19RunTrafficTrackStepRK14FeatureContext(const FeatureContext& c) {
  HostAddress iface = 0, count = 0, get = 0;
  TrafficListInterface(&iface, &count, &get);
  // Only where the step reads the list: the view on and the list connected.
  const int floor = c.settings->TrafficTrackView != 0 && count != 0 && get != 0;
  const int floorFirst = g_trafficFloorFirst ^= 1;
  if (floor && floorFirst) RunTrafficFloor(c, iface, count, get);
  FlushIfCold();
  const LONGLONG start = Now();
  __real__Z19RunTrafficTrackStepRK14FeatureContext(c);
  Account(kStepTrafficTrack, start);
  if (floor && !floorFirst) RunTrafficFloor(c, iface, count, get);
  if (floor) {
    const TrafficItem* items = nullptr;
    const TrafficRank* order = nullptr;
    const int n = LastTrafficStep(&items, &order);
    g_measuredSteps.floorRuns += 1;
    if (!traffic_floor::SameAsStep(g_trafficFloor, items, order, n)) g_measuredSteps.floorMismatches += 1;
  }
}

int __wrap__Z15ReadTrafficListP11TrafficItemi(TrafficItem* items, int capacity) {
  const LONGLONG start = Now();
  const int n = __real__Z15ReadTrafficListP11TrafficItemi(items, capacity);
  Account(kStepTrafficList, start);
  return n;
}

int __wrap__Z17FindWalkerSurfacePK10ViewEngineP12SurfaceProbe(const ViewEngine* engine, SurfaceProbe* probe) {
  const HostAddress header = engine->host.objectListAddress;
  // The floor trusts the list: only where its header is there.
  const int floor = header != 0 && !IsBadReadPtr(reinterpret_cast<const void*>(header), kObjectListHeaderSize);
  const SurfaceProbe asked = *probe;
  double floorBest = kNoSurfaceHit;
  const int floorFirst = g_surfaceFloorFirst ^= 1;
  if (floor && floorFirst) floorBest = RunSurfaceFloor(header, asked);
  FlushIfCold();
  const LONGLONG start = Now();
  const int found = __real__Z17FindWalkerSurfacePK10ViewEngineP12SurfaceProbe(engine, probe);
  Account(kStepSurfaceSearch, start);
  if (floor && !floorFirst) floorBest = RunSurfaceFloor(header, asked);
  if (floor) {
    g_measuredSteps.floorRuns += 1;
    if (std::memcmp(&floorBest, &probe->best, sizeof floorBest) != 0) g_measuredSteps.floorMismatches += 1;
  }
  return found;
}

}  // extern "C"
