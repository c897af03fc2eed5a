// Library entry and the two records the host reads from the module.
#include <windows.h>

#include <cstring>

#include "core/module_state.h"
#include "host/host_paths.h"
#include "host/import_table.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "input/key_file.h"
#include "settings/settings.h"
#include "win32/message_hooks.h"
#include "win32/module_entry.h"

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
static_assert(offsetof(ModuleLinkage, version) == 20, "Linkage version");

ModuleLinkage Linkage = {0x13, ModuleInitEntry, ModuleShutdownEntry, 0, 0, 0x900, 0};

}  // extern "C"

// The dialogs and file dialogs need the module's own instance.
static HINSTANCE g_moduleInstance;

HINSTANCE ModuleInstance() { return g_moduleInstance; }

static void StartModule(HINSTANCE instance) {
  g_moduleInstance = instance;
  // Nothing has touched the module's records yet: start from one known state.
  ResetModuleState();
  ModuleState& m = Module();

  char modulePath[kHostPathSize];
  DWORD n = GetModuleFileNameA(instance, modulePath, sizeof modulePath);
  // A path cut short by the buffer would give a wrong root: keep it empty instead.
  if (n == 0 || n >= sizeof modulePath || !DeriveHostRootDir(modulePath, m.hostRootDir, sizeof m.hostRootDir))
    m.hostRootDir[0] = 0;

  LoadSettings(&m.settings, kSettingsKeyPath);

  HWND mainWindow = FindWindowA("FS98MAIN", nullptr);
  m.hostMainWindow = reinterpret_cast<WindowHandle>(mainWindow);
  if (!mainWindow) MessageBoxA(nullptr, "FS window not found", nullptr, MB_OK);

  int failed = InstallMessageHooks(GetCurrentThreadId());
  if (failed & 1) MessageBoxA(nullptr, "Sightvantage: Unable to set hook", nullptr, MB_OK);
  if (failed & 2) MessageBoxA(nullptr, "Sightvantage: Unable to set hook", nullptr, MB_OK);

  // A missing or unreadable key file leaves the table empty.
  LoadKeyAssignmentFile(m.hostRootDir, ModuleKeyBindings());
  m.engine.input.bindings = ModuleKeyBindings();

  OpenJoysticks();
}

static void StopModule() {
  CloseJoysticks();
  SaveSettings(&Module().settings, kSettingsKeyPath);
  RemoveMessageHooks();
  // Replaces the file only once the whole new text is on disk.
  SaveKeyAssignmentFile(Module().hostRootDir, ModuleKeyBindings());
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) StartModule(instance);
  if (reason == DLL_PROCESS_DETACH) StopModule();
  return TRUE;
}
