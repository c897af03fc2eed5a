// Library entry and the two records the host reads from the module.
#include <windows.h>

#include <cstring>

#include "core/module_state.h"
#include "core/startup_messages.h"
#include "host/host_paths.h"
#include "host/import_table.h"
#include "host/platform_tracker.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "input/key_file.h"
#include "settings/settings.h"
#include "win32/message_hooks.h"
#include "win32/module_log.h"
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

static void ShowStartupMessages(int mainWindowFound, int refusedHooks) {
  const char* texts[kMaxStartupMessages];
  const int n = StartupMessages(mainWindowFound, refusedHooks, texts);
  for (int i = 0; i < n; ++i) MessageBoxA(nullptr, texts[i], nullptr, MB_OK);
}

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
  ShowStartupMessages(mainWindow != nullptr, 0);

  const int refusedHooks = InstallMessageHooks(GetCurrentThreadId());
  ShowStartupMessages(1, refusedHooks);

  // A missing or unreadable key file leaves the table empty.
  LoadKeyAssignmentFile(m.hostRootDir, ModuleKeyBindings());
  KeepKeyBindingsAsRead();
  m.engine.input.bindings = ModuleKeyBindings();

  OpenJoysticks();
  LogModuleStart(mainWindow != nullptr, refusedHooks);
}

static void StopModule() {
  CloseJoysticks();
  PlatformTrackerMemoryClose();  // the head tracker's memory, if it was mapped
  const int settingsWritten = SaveSettings(&Module().settings, kSettingsKeyPath);
  RemoveMessageHooks();
  // Only a changed table is written, and the file replaced only once the
  // whole new text is on disk.
  const int keyFileWritten = SaveKeyAssignmentFile(Module().hostRootDir, ModuleKeyBindings(), KeyBindingsAsRead());
  LogModuleStop(settingsWritten, keyFileWritten);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) StartModule(instance);
  if (reason == DLL_PROCESS_DETACH) StopModule();
  return TRUE;
}
