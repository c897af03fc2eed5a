#include "win32/module_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "core/module_state.h"
#include "host/host_paths.h"
#include "host/platform_host.h"
#include "host/platform_sound.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "input/key_file.h"
#include "input/key_file_check.h"
#include "settings/settings.h"
#include "sound/effect_sound_set.h"

namespace {

const char kLogFileName[] = "Sightvantage2004.log";
const char kModuleVersion[] = "2.0";
// A run writes a few kilobytes at most, whatever the key file holds.
const long kLogBudget = 6144;
const int kKeyFileProblemsShown = 16;

FILE* g_log;
long g_logWritten;

void Line(const char* format, ...) {
  if (!g_log || g_logWritten >= kLogBudget) return;
  char text[320];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
  if (g_logWritten + n + 2 > kLogBudget) {
    std::fputs("(log full)\r\n", g_log);
    g_logWritten = kLogBudget;
    return;
  }
  std::fwrite(text, 1, static_cast<size_t>(n), g_log);
  std::fputs("\r\n", g_log);
  g_logWritten += n + 2;
  std::fflush(g_log);
}

const char* FoundText(uint32_t address) { return address ? "found" : "not found"; }

void LogRegistryRead() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    Line("registry read: HKLM\\%s missing: every setting at its default", kSettingsKeyPath);
    return;
  }
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  Line("registry read: HKLM\\%s with %lu values", kSettingsKeyPath, static_cast<unsigned long>(values));
}

void LogKeyFile(const char* root) {
  char path[kHostPathSize];
  if (!BuildRootPath(root, kKeyFileName, path, sizeof path)) {
    Line("key file: no path (simulator folder unknown)");
    return;
  }
  KeyFileProblem problems[kKeyFileProblemsShown];
  int n = CheckKeyFile(path, kKeyFileSection, problems, kKeyFileProblemsShown);
  if (n < 0) {
    Line("key file %s: missing or unreadable, no key bound", path);
    return;
  }
  Line("key file %s: %d bindings read", path, static_cast<int>(ModuleKeyBindings()->count));
  for (int i = 0; i < n && i < kKeyFileProblemsShown; ++i) {
    const KeyFileProblem& p = problems[i];
    if (p.kind == kKeyFileUnknownCommand)
      Line("key file line %d: unknown command \"%s\"", p.line, p.text);
    else
      Line("key file line %d: not read: \"%s\"", p.line, p.text);
  }
  if (n > kKeyFileProblemsShown) Line("key file: %d more entries not taken", n - kKeyFileProblemsShown);
}

void LogSounds(const char* root) {
  if (!EffectSoundDeviceOpen()) {
    Line("sound device: not opened (sounds start 5 s after loading with the internal pilot view on)");
    return;
  }
  Line("sound device: open, listener %s", EffectSoundListener() ? "found" : "none");
  for (int slot = 1; slot < kEffectSoundCount; ++slot) {
    EffectSoundId id = static_cast<EffectSoundId>(slot);
    const char* file = EffectSoundFile(id);
    const EffectSound* s = EffectSoundSlot(id);
    if (s && s->loaded) {
      Line("sound \"%s\": loaded", file);
      continue;
    }
    char relative[kHostPathSize];
    char path[kHostPathSize];
    std::snprintf(relative, sizeof relative, "Sightvantage\\Sound\\%s", file);
    SoundWaveFormat format;
    const char* why = "DirectSound refused it";
    if (!BuildRootPath(root, relative, path, sizeof path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
      why = "missing";
    else if (!SoundReadWaveFormat(path, &format))
      why = "not a wave file";
    else if (format.formatTag != 1 || format.channels != 1)
      why = "not mono PCM";
    Line("sound \"%s\": not loaded, %s", file, why);
  }
}

}  // namespace

void LogModuleStart(int mainWindowFound, int refusedHooks) {
  g_log = nullptr;
  g_logWritten = 0;
  const char* root = Module().hostRootDir;
  char path[kHostPathSize];
  if (!BuildRootPath(root, kLogFileName, path, sizeof path)) return;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  g_log = std::fopen(path, "wb");
  if (!g_log) return;
  Line("Sightvantage 2004 %s", kModuleVersion);
  Line("simulator folder: %s", root);
  Line("main window FS98MAIN: %s", mainWindowFound ? "found" : "not found (no menu)");
  Line("hook WH_CALLWNDPROC: %s", (refusedHooks & 1) ? "refused" : "installed");
  Line("hook WH_GETMESSAGE: %s", (refusedHooks & 2) ? "refused" : "installed");
  LogRegistryRead();
  LogKeyFile(root);
  Line("joysticks: %d", JoystickCount());
}

void LogModuleStop(int settingsWritten, int keyFileWritten) {
  if (!g_log) return;
  const ModuleState& m = Module();
  const EngineHostBinding& h = m.engine.host;
  // With the engine never stepped the list is read only for GLOBAL.DLL.
  Line("module list: %s", FoundText(h.moduleListHead | h.globalBase));
  Line("GLOBAL.DLL: %s", FoundText(h.globalBase));
  Line("G3D.DLL: %s", FoundText(h.g3dBase));
  if (h.viewManager) {
    uint32_t layout = 0;
    // Probed as the engine does: another simulator build may not map it.
    int readable = h.viewLayoutModeAddress && HostIsReadable(h.viewLayoutModeAddress, sizeof layout) &&
                   HostRead(h.viewLayoutModeAddress, &layout, sizeof layout);
    if (readable)
      Line("view manager: found, layout mode %lu", static_cast<unsigned long>(layout));
    else
      Line("view manager: found, layout mode unreadable");
  } else {
    Line("view manager: not found");
  }
  Line("traffic container acontain.dll: %s", HostModuleExport("acontain.dll", "Linkage") ? "found" : "not found");
  LogSounds(m.hostRootDir);
  Line("registry written: %d of %d values", settingsWritten, static_cast<int>(kStoredSettingCount));
  Line("key file written: %s", keyFileWritten ? "yes" : "no (kept as it was)");
  Line("end");
  std::fclose(g_log);
  g_log = nullptr;
}
