// Every test that touches the module's records starts from the module's own
// one reset, on an empty fake platform.
#pragma once
#include <gtest/gtest.h>

#include "core/module_state.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"

// For one case of a table: empty fake platform, the module reset, and the
// fake panel service unless told otherwise. Leaves ImportTable[1] null.
struct ModuleSession {
  explicit ModuleSession(int withPanel = 1) {
    FakeReset();
    ImportTable[1] = 0;
    ResetModuleState();
    if (withPanel) InstallFakePanel();
  }
  // Every read of host memory is probed first: none may meet unreadable memory.
  ~ModuleSession() {
    EXPECT_EQ(0, FakeHostFailedReads()) << "host memory read without a probe";
    ImportTable[1] = 0;
  }
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;
};

// The same for a whole test.
class ModuleTest : public ::testing::Test {
 protected:
  ModuleSession session_;
};
