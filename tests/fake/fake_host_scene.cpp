#include "fake/fake_host_scene.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/module_state.h"
#include "fake/fake_platform.h"
#include "host/host_layout.h"
#include "host/host_records.h"
#include "host/import_table.h"

FakePanel g_fakePanel;

void InstallFakePanel() {
  g_fakePanel = FakePanel();
  HostAddress table = FakeHostAlloc(256);
  HostAddress lookup = FakeHostLookupFunction([](HostVar* var) {
    g_fakePanel.asked.push_back(var->id);
    auto it = g_fakePanel.values.find(var->id);
    var->value = it == g_fakePanel.values.end() ? 0.0 : it->second;
  });
  FakeHostPut<uint32_t>(table + kPanelLookupEntryOffset, lookup);
  ImportTable[1] = table;
}

HostAddress InstallFakeView(int32_t viewType, HostAddress* managerOut) {
  FakeHostMap(0x47D000, 0x200);
  const HostAddress manager = FakeHostAlloc(0x50);
  const HostAddress list = FakeHostAlloc(4);
  const HostAddress window = FakeHostAlloc(0x20);
  const HostAddress view = FakeHostAlloc(sizeof(HostView));
  FakeHostPut<uint32_t>(kHostViewManagerAddress, manager);
  FakeHostPut<int32_t>(kHostViewLayoutModeAddress, 3);
  FakeHostPut<uint32_t>(manager + 0x20, list);
  FakeHostPut<int32_t>(manager + 0x28, 1);
  FakeHostPut<uint32_t>(list, window);
  FakeHostPut<uint32_t>(window + 0x18, view);

  HostView v;
  std::memset(&v, 0, sizeof v);
  v.viewType = viewType;
  v.rotation[0] = v.rotation[5] = v.rotation[10] = v.rotation[15] = 1.0f;
  v.cockpitZoom = 64;
  v.spotZoom = 64;
  FakeHostPut<HostView>(view, v);
  if (managerOut) *managerOut = manager;
  return view;
}

FakeViewScene::FakeViewScene(int32_t viewType) {
  FakeReset();
  ImportTable[1] = 0;
  ResetModuleState();
  InstallFakePanel();
  view = InstallFakeView(viewType, &manager);
  e = &Module().engine;
}

FakeViewScene::~FakeViewScene() {
  EXPECT_EQ(0, FakeHostFailedReads()) << "host memory read without a probe";
  ImportTable[1] = 0;
}

HostView FakeViewScene::Get() const { return FakeHostGet<HostView>(view); }
void FakeViewScene::Put(const HostView& v) const { FakeHostPut<HostView>(view, v); }
