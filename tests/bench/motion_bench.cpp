// The motion effects' cost per frame: every effect on (the look into the
// turn, taxi look-ahead and level head, the g-load springs, the touchdown's
// nod and the giving way), over a flight that keeps each of them busy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/motion_effects.h"

namespace {

std::vector<MotionInputs> BusyFlight() {
  std::vector<MotionInputs> flight;
  for (int k = 0; k < 4096; ++k) {
    const double t = k / 60.0;
    MotionInputs in = {};
    in.loadFactor = 1.0 + 0.8 * std::sin(t);
    in.bank = 40.0 * std::sin(0.3 * t);
    in.pitch = -3.0 + 2.0 * std::sin(0.7 * t);
    in.heading = std::fmod(360.0 + 20.0 * t, 360.0);
    in.bodyVelocity = Vec3{std::sin(2.0 * t), -3.0 + std::cos(t), 60.0 + 5.0 * std::sin(0.5 * t)};
    in.groundContact = std::fmod(t, 10.0) > 7.0 ? 1.0 : 0.0;  // a landing every 10 s
    in.altitude = 100.0 + 10.0 * std::cos(0.1 * t);
    flight.push_back(in);
  }
  return flight;
}

void BM_MotionEffectsFrame(benchmark::State& state) {
  const std::vector<MotionInputs> flight = BusyFlight();
  MotionState m = {};
  m.settings = MotionSettings{1, 1.0, 1, 1.0, 2.0, 0.2, 1, 1.0, 1, 1.0, 1, 1.0, 1, 1.0, 1};
  size_t k = 0;
  for (auto _ : state) {
    StepMotionEffects(&m, flight[k], 1.0 / 60.0);
    if (++k == flight.size()) k = 0;
    if (k % 600 == 0) NoteMotionPilotInput(&m);
    benchmark::DoNotOptimize(m.eye);
    benchmark::DoNotOptimize(m.look);
  }
}
BENCHMARK(BM_MotionEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
