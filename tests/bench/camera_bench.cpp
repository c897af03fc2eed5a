// The camera features' per-frame cost: the traffic step with a full, a
// partly filled and an empty container (its aircraft standing still), its
// measurement in the hoisted form (aircraft still or all moving) against the
// literal one, and the heaviest whole frame. The step standing still and
// all moving runs beside its floor (src/win32/measure/traffic_floor.h),
// whose items and order are checked against the step's first. The fake
// host's memory and call lookups are part of the step, floor and frame
// figures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/module_state.h"
#include "engine/traffic_list.h"
#include "fake/camera_scene.h"
#include "fake/fake_platform.h"
#include "fake/module_session.h"
#include "features/traffic_track.h"
#include "host/host_records.h"
#include "host/host_layout.h"
#include "host/import_table.h"
#include "host/platform_host.h"
#include "support/literal_traffic.h"
#include "win32/measure/traffic_floor.h"

namespace {

void BM_TrafficStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SetUpHeaviestFrame(n);
  RunHeaviestFrame(2016);
  for (auto _ : state) {
    RunTrafficTrackStep(Module().features);
    benchmark::DoNotOptimize(Module().engine.cockpit.look);
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_TrafficStep)->Arg(0)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

// The fake's bytes and calls, as the floor uses them: without probes.
struct FakeTrafficHost {
  static const uint8_t* At(uint32_t address) { return FakeHostBytes(address, 1); }
  static uint32_t Call1(uint32_t f, uint32_t a) { return HostCall1(f, a); }
  static uint32_t Call2(uint32_t f, uint32_t a, uint32_t b) { return HostCall2(f, a, b); }
};

// Every aircraft 1e-8 rad further north: no position kept serves.
void MoveTraffic(int n) {
  for (int i = 0; i < n; ++i) {
    double* latitude = reinterpret_cast<double*>(FakeHostBytes(FakeTrafficData(i) + kDataLatitude, 8));
    double v;
    std::memcpy(&v, latitude, 8);
    v += 1e-8;
    std::memcpy(latitude, &v, 8);
  }
}

traffic_floor::State g_floor;

// The step over 512 aircraft, standing still (0) or all moving (1).
void BM_TrafficStep512(benchmark::State& state) {
  SetUpHeaviestFrame(512);
  RunHeaviestFrame(2016);
  for (auto _ : state) {
    if (state.range(0)) MoveTraffic(512);
    RunTrafficTrackStep(Module().features);
    benchmark::DoNotOptimize(Module().engine.cockpit.look);
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_TrafficStep512)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TrafficStep512Floor(benchmark::State& state) {
  SetUpHeaviestFrame(512);
  RunHeaviestFrame(2016);
  HostAddress iface = 0, count = 0, get = 0;
  TrafficListInterface(&iface, &count, &get);
  std::memset(&g_floor, 0, sizeof g_floor);
  RunTrafficTrackStep(Module().features);
  traffic_floor::Step<FakeTrafficHost>(g_floor, iface, count, get, Module().aircraft, Module().settings);
  const TrafficItem* items = nullptr;
  const TrafficRank* order = nullptr;
  const int n = LastTrafficStep(&items, &order);
  if (n == 0 || !traffic_floor::SameAsStep(g_floor, items, order, n))
    state.SkipWithError("the floor's items differ from the step's");
  for (auto _ : state) {
    if (state.range(0)) MoveTraffic(512);
    benchmark::DoNotOptimize(
        traffic_floor::Step<FakeTrafficHost>(g_floor, iface, count, get, Module().aircraft, Module().settings));
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_TrafficStep512Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same traffic, already read: measurement, sort and aim as the step does
// them, without the fake host's reads.
std::vector<TrafficItem> ReadScene(int n) {
  SetUpHeaviestFrame(n);
  RunHeaviestFrame(2016);
  std::vector<TrafficItem> items(static_cast<size_t>(n > 0 ? n : 1));
  ReadTrafficList(items.data(), n);
  return items;
}

// The second argument 1: every aircraft moves between steps, so that no
// position kept from the step before serves.
void BM_MeasureAndSortHoisted(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double step = state.range(1) ? 1e-8 : 0.0;
  std::vector<TrafficItem> items = ReadScene(n);
  std::vector<TrafficRank> order(items.size());
  for (auto _ : state) {
    // As read from the host: nothing excluded yet.
    for (TrafficItem& item : items) {
      item.excluded = 0;
      item.latitude += step;
    }
    MeasureTraffic(items.data(), n, Module().aircraft, Module().settings);
    SortTraffic(items.data(), n, order.data());
    benchmark::DoNotOptimize(items.data());
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_MeasureAndSortHoisted)
    ->Args({512, 0})
    ->Args({512, 1})
    ->Args({128, 0})
    ->Args({128, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_MeasureAndSortLiteral(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<TrafficItem> items = ReadScene(n);
  std::vector<TrafficRank> order(items.size());
  for (auto _ : state) {
    // As read from the host: nothing excluded yet.
    for (TrafficItem& item : items) item.excluded = 0;
    for (int i = 0; i < n; ++i) LiteralMeasureTraffic(&items[static_cast<size_t>(i)], Module().aircraft, Module().settings);
    SortTraffic(items.data(), n, order.data());
    benchmark::DoNotOptimize(items.data());
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_MeasureAndSortLiteral)->Arg(512)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_HeaviestFrame(benchmark::State& state) {
  SetUpHeaviestFrame(512);
  uint32_t ms = 2000;
  for (auto _ : state) {
    ms += 16;
    RunHeaviestFrame(ms);
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_HeaviestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
