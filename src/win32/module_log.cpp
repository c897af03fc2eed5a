#include "win32/module_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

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
#include "win32/dialog_support.h"
#include "win32/sound_device.h"

namespace {

const char kLogFileName[] = "Sightvantage2004.log";
// The previous run's log, kept so that a crash's evidence survives a restart.
const char kOldLogFileName[] = "Sightvantage2004.log.old";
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

// The file version of a loaded image from its own version resource (no
// library is loaded for it: this runs inside DllMain). 0 when it has none.
int ImageFileVersion(HMODULE image, unsigned parts[4]) {
  HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));  // RT_VERSION
  if (!found) return 0;
  HGLOBAL loaded = LoadResource(image, found);
  const unsigned char* data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  DWORD size = SizeofResource(image, found);
  if (!data) return 0;
  // The fixed record starts with its signature, 32-bit aligned.
  for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, data + at, sizeof info);
    if (info.dwSignature != 0xFEEF04BD) continue;
    parts[0] = HIWORD(info.dwFileVersionMS);
    parts[1] = LOWORD(info.dwFileVersionMS);
    parts[2] = HIWORD(info.dwFileVersionLS);
    parts[3] = LOWORD(info.dwFileVersionLS);
    return 1;
  }
  return 0;
}

void LogVersions() {
  unsigned v[4];
  if (ImageFileVersion(ModuleInstance(), v))
    Line("Sightvantage 2004 %u.%u.%u", v[0], v[1], v[2]);
  else
    Line("Sightvantage 2004 (no version resource)");
  SYSTEMTIME now;
  GetLocalTime(&now);
  Line("started %04u-%02u-%02u %02u:%02u:%02u local time", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
       now.wSecond);
  OSVERSIONINFOA os = {};
  os.dwOSVersionInfoSize = sizeof os;
  if (GetVersionExA(&os))
    Line("Windows %lu.%lu build %lu %s", static_cast<unsigned long>(os.dwMajorVersion),
         static_cast<unsigned long>(os.dwMinorVersion), static_cast<unsigned long>(os.dwBuildNumber),
         os.szCSDVersion);
  char exe[kHostPathSize];
  DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  if (n == 0 || n >= sizeof exe) std::snprintf(exe, sizeof exe, "(path unknown)");
  if (ImageFileVersion(GetModuleHandleA(nullptr), v))
    Line("simulator %s: file version %u.%u.%u.%u", exe, v[0], v[1], v[2], v[3]);
  else
    Line("simulator %s: no version resource", exe);
}

void LogSwitches(const char* when) {
  const Settings& s = Module().settings;
  Line("switches %s: internal view functions %s, fly-by %s, sound %s", when, s.InternalViewActive ? "on" : "off",
       s.FlyByActive ? "on" : "off", s.SoundOn ? "on" : "off");
}

// What was meant, where a mistyped token makes it plain.
const char* TokenHint(const char* token) {
  struct Hint {
    const char* token;
    const char* meant;
  };
  static const Hint hints[] = {
      {"CTRL", "the modifier is written CONTROL"},  {"CTL", "the modifier is written CONTROL"},
      {"STRG", "the modifier is written CONTROL"},  {"SHFT", "the modifier is written SHIFT"},
      {"MENU", "the modifier is written ALT"},      {"PAGEUP", "the key is written PAGE_UP"},
      {"PGUP", "the key is written PAGE_UP"},       {"PAGEDOWN", "the key is written PAGE_DOWN"},
      {"PGDN", "the key is written PAGE_DOWN"},     {"ENTER", "the key is written RETURN"},
      {"ESC", "Escape is written KEY_27"},          {"ESCAPE", "Escape is written KEY_27"},
      {"DOUBLEACTION", "the option is written DOUBLE"},
  };
  for (const Hint& h : hints)
    if (std::strcmp(h.token, token) == 0) return h.meant;
  if (std::strncmp(token, "NUMPAD", 6) == 0 && token[6] >= '0' && token[6] <= '9' && !token[7])
    return "the number pad's keys are written NUMPAD_0 ... NUMPAD_9";
  if (std::strncmp(token, "NUM", 3) == 0 && token[3] >= '0' && token[3] <= '9' && !token[4])
    return "the number pad's keys are written NUMPAD_0 ... NUMPAD_9";
  return nullptr;
}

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
    if (p.kind == kKeyFileUnknownCommand) {
      Line("key file line %d: unknown command \"%s\"", p.line, p.text);
    } else if (p.kind == kKeyFileUnknownToken) {
      const char* meant = TokenHint(p.text);
      Line("key file line %d: \"%s\" is no key name or modifier: read as the key %c%s%s", p.line, p.text, p.text[0],
           meant ? "; " : "", meant ? meant : "");
    } else {
      Line("key file line %d: not read: \"%s\"", p.line, p.text);
    }
  }
  if (n > kKeyFileProblemsShown) Line("key file: %d more entries not taken", n - kKeyFileProblemsShown);
}

void LogSounds(const char* root) {
  if (!EffectSoundDeviceOpen()) {
    const SoundOpenRecord* open = LastSoundOpen();
    if (open->tries == 0)
      Line("sound device: not tried (sounds start 5 s after loading with the internal view functions on)");
    else if (open->failedCall)
      Line("sound device: not opened: %s failed with 0x%08lX (%d tries)", open->failedCall,
           static_cast<unsigned long>(open->result), open->tries);
    else
      Line("sound device: not opened (%d tries)", open->tries);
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

void LogViewManager(const EngineHostBinding& h) {
  if (!h.viewManager) {
    Line("view manager: not found");
    return;
  }
  uint32_t layout = 0;
  // Probed as the engine does: another simulator build may not map it.
  int readable = h.viewLayoutModeAddress && HostIsReadable(h.viewLayoutModeAddress, sizeof layout) &&
                 HostRead(h.viewLayoutModeAddress, &layout, sizeof layout);
  if (readable)
    Line("view manager: found, layout mode %lu", static_cast<unsigned long>(layout));
  else
    Line("view manager: found, layout mode unreadable");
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
  char oldPath[kHostPathSize];
  if (BuildRootPath(root, kOldLogFileName, oldPath, sizeof oldPath))
    MoveFileExA(path, oldPath, MOVEFILE_REPLACE_EXISTING);
  g_log = std::fopen(path, "wb");
  if (!g_log) return;
  LogVersions();
  Line("simulator folder: %s", root);
  LogSwitches("at start");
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
  // With the engine never stepped the list is read only for GLOBAL.DLL, and
  // G3D.DLL and the view manager are never looked for.
  const int engineStepped = m.engine.lastTime != 0;
  Line("module list: %s", FoundText(h.moduleListHead | h.globalBase));
  Line("GLOBAL.DLL: %s", FoundText(h.globalBase));
  if (!engineStepped) {
    Line("G3D.DLL: not looked for (the internal view functions were off)");
    Line("view manager: not looked for (the internal view functions were off)");
  } else {
    Line("G3D.DLL: %s", FoundText(h.g3dBase));
    LogViewManager(h);
  }
  Line("traffic container acontain.dll: %s", HostModuleExport("acontain.dll", "Linkage") ? "found" : "not found");
  LogSounds(m.hostRootDir);
  Line("registry written: %d of %d values", settingsWritten, static_cast<int>(kStoredSettingCount));
  Line("key file written: %s", keyFileWritten ? "yes" : "no (kept as it was)");
  LogSwitches("at end");
  Line("end");
  std::fclose(g_log);
  g_log = nullptr;
}
