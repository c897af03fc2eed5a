// Cost of the walker's surface search over the 3D module's object list and
// of one walking frame. Objects are buildings (walls and a roof, 10
// triangles in a bounding sphere) scattered within 5 km of the probe, a few
// of them right under it. The fake host's region lookups are part of what
// is measured.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/module_state.h"
#include "engine/surface_search.h"
#include "engine/view_engine.h"
#include "engine/walking_pilot.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "unit/surface_test_objects.h"

namespace {

const double kLat = 47.5;
const double kLon = -122.25;
const int kUnderProbe = 4;

SurfaceCode Building(float latitude, float longitude, float height) {
  SurfaceCode c;
  c.Reference(latitude, longitude, 0.0f);
  const size_t s = c.Sphere(0, height / 2, 0, 15);
  const float h = height / 2;
  c.Triangles({
      {-10, -h, -10, 10, -h, -10, 10, h, -10, 0, 0, -1}, {-10, -h, -10, 10, h, -10, -10, h, -10, 0, 0, -1},
      {-10, -h, 10, 10, -h, 10, 10, h, 10, 0, 0, 1},     {-10, -h, 10, 10, h, 10, -10, h, 10, 0, 0, 1},
      {-10, -h, -10, -10, -h, 10, -10, h, 10, -1, 0, 0}, {-10, -h, -10, -10, h, 10, -10, h, -10, -1, 0, 0},
      {10, -h, -10, 10, -h, 10, 10, h, 10, 1, 0, 0},     {10, -h, -10, 10, h, 10, 10, h, -10, 1, 0, 0},
  });
  c.Square(-10, -10, 10, 10, h);
  c.End();
  c.SkipHere(s);
  c.End();
  return c;
}

// A deterministic scatter of n buildings, kUnderProbe of them under the probe.
void Scatter(ViewEngine* e, int n) {
  FakeObjectList list(e, n, static_cast<uint32_t>(n) * 0x400u);
  uint32_t seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double east = (static_cast<int32_t>(seed >> 8) % 5000);
    seed = seed * 1103515245u + 12345u;
    const double north = (static_cast<int32_t>(seed >> 8) % 5000);
    const bool under = i % (n / kUnderProbe) == 0;
    const float lat = static_cast<float>(kLat + (under ? 0.0 : north / 111130.0));
    const float lon = static_cast<float>(kLon + (under ? 0.0 : east / 75078.0));
    list.Add(Building(lat, lon, static_cast<float>(5 + i % 20)));
  }
}

void BM_FindWalkerSurface(benchmark::State& state) {
  FakeReset();
  ResetModuleState();
  ViewEngine* e = &Module().engine;
  Scatter(e, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SurfaceProbe p = {{kLat, kLon, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, 0.0};
    FindWalkerSurface(e, &p);
    benchmark::DoNotOptimize(p.best);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindWalkerSurface)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// One frame of walking forward, with objects around.
void BM_WalkingFrame(benchmark::State& state) {
  FakeViewScene scene(kViewTypeCockpit);
  ViewEngine* e = scene.e;
  g_fakePanel.values[71] = kLat * 111130.52399516014;
  g_fakePanel.values[72] = kLon / 360.0 * 16777216.0 * 16777216.0;
  e->host.viewManager = scene.manager;
  e->host.viewLayoutModeAddress = scene.layoutMode;
  e->host.walkerPositionAddress = FakeHostAlloc(24);
  e->host.walkerOrientationAddress = FakeHostAlloc(12);
  e->host.viewMatrixAddress = FakeHostAlloc(64);
  if (state.range(0)) Scatter(e, static_cast<int>(state.range(0)));
  e->walker.walkRequested = 1;
  e->move.moveForward = 1;
  e->move.headRight = 1;
  for (auto _ : state) {
    e->frameDt = 0.016;
    e->lastTime += 0.016;
    UpdateWalkingPilot(e);
  }
  benchmark::DoNotOptimize(e->walker.walkerPosition);
}
BENCHMARK(BM_WalkingFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
