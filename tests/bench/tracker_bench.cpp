// Cost of the head tracker's frame: the three reads of the tracker memory
// (here the fake's), the checks, the mapping, box and easing, with a new
// pose every frame and with a tracker that has stopped.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/head_tracker.h"
#include "fake/fake_platform.h"

namespace {

void Run(benchmark::State& state, int moving) {
  FakeReset();
  FakeTrackerCreate(kFreeTrackMemoryName, sizeof(FreeTrackMemory));
  FreeTrackPose* m = reinterpret_cast<FreeTrackPose*>(FakeTrackerBytes());
  HeadTrackerSettings s;
  DefaultHeadTrackerSettings(&s);
  s.on = 1;
  s.autoCentre = 1;
  HeadTrackerState t;
  ResetHeadTracker(&t);
  double now = 100.0;
  uint32_t i = 0;
  for (auto _ : state) {
    if (moving || i < 120) {
      m->yaw = 0.3f * std::sin(i * 0.01f);
      m->x = 40.0f * std::cos(i * 0.013f);
      m->dataId += 1;
    }
    ++i;
    now += 1.0 / 60;
    StepHeadTracker(&t, s, now, 1.0 / 60);
    benchmark::DoNotOptimize(t.out);
  }
}

void BM_HeadTrackerNewPoseEveryFrame(benchmark::State& state) { Run(state, 1); }
void BM_HeadTrackerStopped(benchmark::State& state) { Run(state, 0); }

}  // namespace

BENCHMARK(BM_HeadTrackerNewPoseEveryFrame);
BENCHMARK(BM_HeadTrackerStopped);
