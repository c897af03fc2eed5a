// Cost of the walker's surface search over the 3D module's object list and
// of one walking frame. Objects are buildings (walls and a roof, 10
// triangles in a bounding sphere) scattered within 5 km of the probe, a few
// of them right under it; and a scene of varied geometry (nesting, several
// blocks and references, the comparison tests' generator). Each search is
// run beside its floor (src/win32/measure/surface_floor.h) on the same
// scene; the floor's result is checked against the search's first. The
// fake host's region lookups are part of what is measured, in both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "core/module_state.h"
#include "engine/surface_search.h"
#include "engine/view_engine.h"
#include "engine/walking_pilot.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "support/varied_surface_scene.h"
#include "unit/surface_test_objects.h"
#include "win32/measure/surface_floor.h"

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

// The fake's bytes, as the floor reads them: trusted, without probes.
struct FakeMemory {
  static const uint8_t* At(uint32_t address) { return FakeHostBytes(address, 1); }
};

enum Scene { kGrid, kVaried };

// The scene of the benchmark's second argument (a grid when absent) with n objects.
ViewEngine* SetUpScene(const benchmark::State& state) {
  FakeReset();
  ResetModuleState();
  ViewEngine* e = &Module().engine;
  const int n = static_cast<int>(state.range(0));
  if (state.range(1) == kVaried)
    varied_scene::BuildScene(e, 2027, n, 1, static_cast<uint32_t>(n) * 0x400u);
  else
    Scatter(e, n);
  return e;
}

// Objects and scene of each run, the same for the search and its floor.
void Scenes(benchmark::internal::Benchmark* b) {
  for (const int n : {100, 1000, 10000}) b->Args({n, kGrid});
  for (const int n : {1000, 10000}) b->Args({n, kVaried});
}

const SurfaceProbe kProbe = {{kLat, kLon, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, 0.0};

void BM_FindWalkerSurface(benchmark::State& state) {
  ViewEngine* e = SetUpScene(state);
  for (auto _ : state) {
    SurfaceProbe p = kProbe;
    FindWalkerSurface(e, &p);
    benchmark::DoNotOptimize(p.best);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindWalkerSurface)->Apply(Scenes)->Unit(benchmark::kMicrosecond);

// The search's floor on the same scene: the same best hit, or an error.
void BM_FindWalkerSurfaceFloor(benchmark::State& state) {
  ViewEngine* e = SetUpScene(state);
  SurfaceProbe p = kProbe;
  FindWalkerSurface(e, &p);
  const double best = surface_floor::FindSurfaceFloor<FakeMemory>(e->host.objectListAddress, kProbe);
  if (std::memcmp(&best, &p.best, sizeof best) != 0) state.SkipWithError("the floor's result differs from the search's");
  for (auto _ : state) benchmark::DoNotOptimize(surface_floor::FindSurfaceFloor<FakeMemory>(e->host.objectListAddress, kProbe));
}
BENCHMARK(BM_FindWalkerSurfaceFloor)->Apply(Scenes)->Unit(benchmark::kMicrosecond);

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
