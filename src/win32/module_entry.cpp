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
#include "win32/dialog_support.h"
#include "win32/message_hooks.h"
#include "win32/module_log.h"

extern "C" {

// The host calls these as part of its module protocol; the module starts
// and stops in DllMain instead, so they do nothing.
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

// The values the host checks before it keeps a module: the identifier 0x13,
// the host's version 9 (0x900); no flags, the default priority and no table
// of the module's own (0).
ModuleLinkage Linkage = {0x13, ModuleInitEntry, ModuleShutdownEntry, 0, 0, 0x900, 0};

}  // extern "C"

static void ShowStartupMessages(int mainWindowFound, int refusedHooks) {
  const char* texts[kMaxStartupMessages];
  const int n = StartupMessages(mainWindowFound, refusedHooks, texts);
  for (int i = 0; i < n; ++i) MessageBoxA(nullptr, texts[i], nullptr, MB_OK);
}

static void StartModule(HINSTANCE instance) {
  SetModuleInstance(instance);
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
  // Two calls, so that each box shows as its failure happens: the missing
  // window's before the hooks are tried, the refused hooks' after (the
  // second call says the window was found, so its box never shows twice).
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

// The order: the joysticks first, released while the state that polls them
// is still whole; the settings next, the part a pilot would miss most if the
// process ended during the rest; the hooks before the key file, so that no
// message runs into the module while its bindings are written out; the log
// last, so that it can say what was written.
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
