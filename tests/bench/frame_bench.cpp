// Per-frame cost of the module's heartbeat with the internal view functions
// on in the virtual cockpit. The fake host's map lookups are part of what is
// measured, so the figures are an upper bound for the real host.
#include <benchmark/benchmark.h>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "engine/view_math.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"

namespace {

void SetUpCockpit() {
  FakeReset();
  ImportTable[1] = 0;
  ResetModuleState();
  Module().settings.InternalViewActive = 1;
  InstallFakePanel();
  g_fakePanel.values[73] = 1000.0;
  g_fakePanel.values[832] = 120.0;
  g_fakePanel.values[551] = 200.0;
  InstallFakeView(2);
}

void BM_FrameUpdateInCockpit(benchmark::State& state) {
  SetUpCockpit();
  uint32_t ms = 3000;
  for (auto _ : state) {
    ms += 16;
    FakeSetTimeMs(ms);
    // Keep the panel log from growing without bound.
    g_fakePanel.asked.clear();
    g_fakePanel.values[77] = (ms % 1000) * 0.01;
    RunFrameUpdate();
  }
  ImportTable[1] = 0;
}
BENCHMARK(BM_FrameUpdateInCockpit);

void BM_ComposeHostRotation(benchmark::State& state) {
  double h = 0.0;
  for (auto _ : state) {
    h += 0.5;
    Matrix4 m = MultiplyMatrix(MultiplyMatrix(RotationMatrixY(h * 0.0174), RotationMatrixX(0.1)), RotationMatrixZ(0.05));
    float rows[9] = {m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]};
    HeadAngles a = MatrixToHeadAngles(rows);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_ComposeHostRotation);

}  // namespace
