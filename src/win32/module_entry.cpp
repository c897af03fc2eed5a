// Library entry and the two records the host reads from the module.
#include <windows.h>

#include <cstring>

#include "core/frame_update.h"
#include "core/host_vars.h"
#include "core/module_globals.h"
#include "core/settings.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "host/import_table.h"
#include "input/joysticks.h"
#include "win32/message_hooks.h"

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

static HINSTANCE g_moduleInstance;

static void StartModule(HINSTANCE instance) {
  g_moduleInstance = instance;

  char modulePath[kHostPathSize];
  DWORD n = GetModuleFileNameA(instance, modulePath, sizeof modulePath);
  // A path cut short by the buffer would give a wrong root: keep it empty instead.
  if (n == 0 || n >= sizeof modulePath || !DeriveHostRootDir(modulePath, g_hostRootDir, sizeof g_hostRootDir))
    g_hostRootDir[0] = 0;

  LoadSettings(&g_settings, kSettingsKeyPath);

  HWND mainWindow = FindWindowA("FS98MAIN", nullptr);
  g_hostMainWindow = reinterpret_cast<WindowHandle>(mainWindow);
  if (!mainWindow) MessageBoxA(nullptr, "FS window not found", nullptr, MB_OK);

  int failed = InstallMessageHooks(GetCurrentThreadId());
  if (failed & 1) MessageBoxA(nullptr, "Sightvantage: Unable to set hook", nullptr, MB_OK);
  if (failed & 2) MessageBoxA(nullptr, "Sightvantage: Unable to set hook", nullptr, MB_OK);

  std::memset(&g_viewEngine, 0, sizeof g_viewEngine);
  ResetFrameUpdate();
  ResetHostVars();
  ResetTrafficList();

  OpenJoysticks();
}

static void StopModule() {
  CloseJoysticks();
  SaveSettings(&g_settings, kSettingsKeyPath);
  RemoveMessageHooks();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) StartModule(instance);
  if (reason == DLL_PROCESS_DETACH) StopModule();
  return TRUE;
}
