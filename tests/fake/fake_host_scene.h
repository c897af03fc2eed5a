// Host structures that many tests need, built in the fake address space:
// the panel service and one view window behind the view manager.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/view_engine.h"
#include "host/host_records.h"
#include "host/host_types.h"

// What the fake panel lookup answers (by identifier) and what it was asked.
struct FakePanel {
  std::map<int32_t, double> values;
  std::vector<int32_t> asked;
};
extern FakePanel g_fakePanel;

// Clears g_fakePanel, puts a panel table in fake memory and its address
// into ImportTable[1]. Call after FakeReset().
void InstallFakePanel();

// Maps the host image page of the fixed addresses and puts one window in
// layout mode 3 whose view has the given type, an identity rotation and
// zoom 1. Returns the view's address; *manager receives the manager's.
HostAddress InstallFakeView(int32_t viewType, HostAddress* manager = nullptr);

// A whole scene for view tests: fresh fake memory, the module's reset (the
// engine zeroed, the generator at its load state), the panel and one view
// of the given type; e is the module's engine. Leaves ImportTable[1] null when it goes.
struct FakeViewScene {
  HostAddress manager = 0;
  HostAddress view = 0;
  HostAddress layoutMode = 0x47D0BC;
  ViewEngine* e = nullptr;

  explicit FakeViewScene(int32_t viewType);
  ~FakeViewScene();

  HostView Get() const;
  void Put(const HostView& v) const;
};
