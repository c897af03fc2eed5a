// Cost of one key message through the input processing with a full binding
// table: a key bound in the last slot, and a key bound nowhere. The fake's
// window class lookup is part of what is measured.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/module_state.h"
#include "engine/host_access.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "host/window_messages.h"
#include "input/key_bindings.h"
#include "input/process_input.h"

namespace {

const WindowHandle kChild = 0x2000;

int CarriedOut(int, int, const KeyBinding*) { return 1; }

ViewEngine* SetUpFullTable() {
  FakeReset();
  ImportTable[1] = 0;
  ResetModuleState();
  InstallFakePanel();
  InstallFakeView(2);
  FakeSetWindowClass(kChild, "FS98CHILD");
  ViewEngine* e = &Module().engine;
  RefreshHostModules(e);
  e->input.bindings = ModuleKeyBindings();
  e->input.commandCallback = CarriedOut;
  for (int i = 0; i < kKeyBindingCapacity; ++i) {
    KeyBinding b = {};
    std::snprintf(b.name, sizeof b.name, "Command%d", i);
    b.code = i == kKeyBindingCapacity - 1 ? 'F' : 300 + i;  // the bound key in the last slot
    AddKeyBinding(ModuleKeyBindings(), b);
  }
  return e;
}

void BM_KeyDownBoundAmong256(benchmark::State& state) {
  ViewEngine* e = SetUpFullTable();
  for (auto _ : state) benchmark::DoNotOptimize(ProcessInput(e, kChild, kMsgKeyDown, 'F', 0));
  ImportTable[1] = 0;
}
BENCHMARK(BM_KeyDownBoundAmong256);

void BM_KeyDownUnbound(benchmark::State& state) {
  ViewEngine* e = SetUpFullTable();
  for (auto _ : state) benchmark::DoNotOptimize(ProcessInput(e, kChild, kMsgKeyDown, 'Q', 0));
  ImportTable[1] = 0;
}
BENCHMARK(BM_KeyDownUnbound);

}  // namespace
