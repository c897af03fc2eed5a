// Library entry and the two records the host reads from the module.
#include <windows.h>

#include "host/import_table.h"

extern "C" {

static void ModuleInitEntry() {}
static void ModuleShutdownEntry() {}

struct ModuleLinkage {
  uint32_t moduleId;
  void (*init)();
  void (*shutdown)();
  uint32_t flags;
  uint32_t priority;
  uint32_t version;
  uint32_t table;
};
static_assert(sizeof(ModuleLinkage) == 28, "Linkage layout");

ModuleLinkage Linkage = {0x13, ModuleInitEntry, ModuleShutdownEntry, 0, 0, 0x900, 0};

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
