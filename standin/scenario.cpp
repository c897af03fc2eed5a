// The scenario language: one command per line, run in order. See
// standin/scenarios/README.md for the commands and the record they leave.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inject.h"
#include "standin.h"
#include "traffic_list.h"

#include <commdlg.h>

namespace {

const char kSettingsKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Sightvantage";
const UINT kFrameMessage = 1126;

int g_frame = 0;
int g_lineNumber = 0;
double g_lastDt = 0.1;

// ---- tokens ----
const int kMaxTokens = 32;
const int kTokenSize = 512;

struct Line {
  int count;
  char token[kMaxTokens][kTokenSize];
  char rest[kMaxTokens][1024];  // the raw text from token i to the end
};

void Tokenize(const char* text, Line* line) {
  line->count = 0;
  const char* p = text;
  while (*p && line->count < kMaxTokens) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (!*p || *p == '#') break;
    int i = line->count++;
    std::snprintf(line->rest[i], sizeof line->rest[i], "%s", p);
    // Trailing comment and blanks leave the rest as well.
    char* r = line->rest[i];
    for (char* c = r; *c; ++c)
      if (*c == '#' && c > r && (c[-1] == ' ' || c[-1] == '\t')) {
        *c = 0;
        break;
      }
    for (size_t n = std::strlen(r); n > 0 && std::isspace(static_cast<unsigned char>(r[n - 1]));) r[--n] = 0;
    int n = 0;
    char* out = line->token[i];
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') {
        if (*p == '\\' && p[1]) ++p;
        if (n < kTokenSize - 1) out[n++] = *p;
        ++p;
      }
      if (*p == '"') ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
        if (n < kTokenSize - 1) out[n++] = *p;
        ++p;
      }
    }
    out[n] = 0;
    // An unquoted rest keeps its text; a quoted one is the token itself.
    if (r[0] == '"') std::snprintf(r, sizeof line->rest[i], "%s", out);
  }
}

Line g_line;  // one parsed line; large, so kept out of the stack

bool Is(const Line& l, int i, const char* word) { return i < l.count && std::strcmp(l.token[i], word) == 0; }

bool ParseDouble(const char* text, double* out) {
  char* end;
  double v = std::strtod(text, &end);
  if (end == text || *end) return false;
  *out = v;
  return true;
}

bool ParseInt(const char* text, long* out) {
  char* end;
  long v = std::strtol(text, &end, 0);
  if (end == text || *end) return false;
  *out = v;
  return true;
}

// The module's menu commands by the names scenarios use for them.
struct NamedCommand {
  const char* name;
  long id;
};
const NamedCommand kNamedCommands[] = {
    {"FlyBy", 30720},          {"ApproachView", 30721},      {"Setup", 30722},
    {"InternalPilotView", 30723}, {"ExternalPilotView", 30724}, {"TrafficTrackView", 30725},
    {"SceneryPadlockView", 30726}, {"WheelZoom", 30727},      {"MouseInSpot", 30728},
    {"SoundOn", 30729},        {"LoadViewConfig", 30730},    {"SaveViewConfig", 30731},
    {"About", 30733},          {"Keys", 30734},
};

// A command identifier as a number or as one of the names above.
bool ParseCommandId(const char* text, long* out) {
  if (ParseInt(text, out)) return true;
  for (const NamedCommand& c : kNamedCommands) {
    if (!std::strcmp(text, c.name)) {
      *out = c.id;
      return true;
    }
  }
  return false;
}

void Bad(const char* why) { Rec("error line=%d %s", g_lineNumber, why); }

// The value of "key=value" or "key value" among tokens from index start.
const char* KeyValue(const Line& l, int start, const char* key) {
  size_t n = std::strlen(key);
  for (int i = start; i < l.count; ++i) {
    if (std::strncmp(l.token[i], key, n) == 0 && l.token[i][n] == '=') return l.token[i] + n + 1;
    if (std::strcmp(l.token[i], key) == 0 && i + 1 < l.count) return l.token[i + 1];
  }
  return nullptr;
}

// ---- windows ----
HWND TargetFrom(const Line& l, int start, HWND fallback) {
  for (int i = start; i + 1 < l.count; ++i)
    if (Is(l, i, "to")) {
      if (Is(l, i + 1, "main")) return g_mainWindow;
      if (Is(l, i + 1, "child")) return g_childWindow;
      Bad("to wants main or child");
    }
  return fallback;
}

const char* WindowName(HWND w) { return w == g_mainWindow ? "main" : "child"; }

// ---- load and unload ----
struct LinkageCall {
  void (*entry)();
};
void CallLinkageEntry(void* arg) { static_cast<LinkageCall*>(arg)->entry(); }

bool InsideModule(HMODULE m, uint32_t address) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(m);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  uint32_t start = reinterpret_cast<uint32_t>(base);
  return address >= start && address < start + nt->OptionalHeader.SizeOfImage;
}

void DoLoad() {
  if (g_module) {
    Rec("load skipped already-loaded");
    return;
  }
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, g_options.moduleFile);
  if (InjectActive()) RedirectBeforeLoad(path);
  g_module = LoadLibraryA(path);
  if (InjectActive()) RedirectAfterLoad(g_module);
  if (!g_module) {
    Rec("load failed error=%lu", GetLastError());
    return;
  }
  Rec("load ok");
  uint32_t* import = reinterpret_cast<uint32_t*>(GetProcAddress(g_module, "ImportTable"));
  uint32_t* linkage = reinterpret_cast<uint32_t*>(GetProcAddress(g_module, "Linkage"));
  char importText[64] = "missing", linkageText[160] = "missing";
  if (import && !IsBadReadPtr(import, 16))
    std::snprintf(importText, sizeof importText, "%08X %08X %08X %08X", import[0], import[1], import[2], import[3]);
  if (linkage && !IsBadReadPtr(linkage, 28))
    std::snprintf(linkageText, sizeof linkageText, "%08X init=%s shutdown=%s %08X %08X %08X %08X", linkage[0],
                  linkage[1] ? (InsideModule(g_module, linkage[1]) ? "set" : "outside") : "null",
                  linkage[2] ? (InsideModule(g_module, linkage[2]) ? "set" : "outside") : "null", linkage[3],
                  linkage[4], linkage[5], linkage[6]);
  Rec("exports ImportTable %s Linkage %s", importText, linkageText);

  // The host may call the two entries whenever it likes.
  if (linkage && !IsBadReadPtr(linkage, 28)) {
    const char* names[2] = {"linkage-init", "linkage-shutdown"};
    for (int i = 0; i < 2; ++i) {
      uint32_t entry = linkage[1 + i];
      if (entry == 0 || !InsideModule(g_module, entry)) continue;
      LinkageCall call = {reinterpret_cast<void (*)()>(entry)};
      if (GuardedCall(CallLinkageEntry, &call, names[i])) Rec("%s called ok", names[i]);
    }
  }

  if (import && !IsBadWritePtr(import, 8) && !g_options.noPanelTable) {
    import[1] = reinterpret_cast<uint32_t>(PanelTable());
    Rec("import-table panel-table written");
  }
  if (!g_options.noPatch) PatchModuleImports(g_module);
  PumpMessages();
}

void RecordRegistry() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    Rec("registry-key absent");
    return;
  }
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  Rec("registry-key present values=%lu", static_cast<unsigned long>(values));
  for (DWORD i = 0;; ++i) {
    char name[400];
    BYTE data[1200];
    DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    data[dataSize] = 0;
    if (type == REG_SZ) {
      Rec("registry %s=%s", name, reinterpret_cast<char*>(data));
    } else if (type == REG_DWORD && dataSize == 4) {
      DWORD v;
      std::memcpy(&v, data, 4);
      Rec("registry %s=dword:%lu", name, static_cast<unsigned long>(v));
    } else {
      Rec("registry %s=type:%lu", name, static_cast<unsigned long>(type));
    }
  }
  RegCloseKey(key);
}

void RecordFile(const char* name) {
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, name);
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    Rec("file %s absent", name);
    return;
  }
  char buf[2048];
  int lines = 0;
  long bytes = 0;
  std::fseek(f, 0, SEEK_END);
  bytes = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  Rec("file %s bytes=%ld", name, bytes);
  while (std::fgets(buf, sizeof buf, f) && lines < 2000) {
    size_t n = std::strlen(buf);
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
    Rec("file-line %s", buf);
    ++lines;
  }
  std::fclose(f);
}

void DoUnload() {
  if (!g_module) {
    Rec("unload skipped not-loaded");
    return;
  }
  UnloadStarting();
  BOOL ok = FreeLibrary(g_module);
  UnloadEnded();
  g_module = nullptr;
  Rec(ok ? "unload ok" : "unload failed");
  // A hook left behind would now point into freed code.
  PostMessageA(g_childWindow, WM_NULL, 0, 0);
  PumpMessages();
  RecordRegistry();
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\Sightvantage2004.cfg", g_rootDir);
  DWORD attributes = GetFileAttributesA(path);
  Rec("keyfile %s", attributes == INVALID_FILE_ATTRIBUTES ? "absent" : "present");
}

// ---- registry ----
void RegistryClear() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    for (;;) {
      char name[400];
      DWORD size = sizeof name;
      if (RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (RegDeleteValueA(key, name) != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
  }
  LONG r = RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSettingsKey);
  Rec("registry-clear %s", r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? "ok" : "failed");
}

void RegistrySet(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    Rec("registry-set %s failed", name);
    return;
  }
  if (RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    Rec("registry-set %s failed", name);
  RegCloseKey(key);
}

void RegistryDelete(const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

// ---- frames ----
void RecordLookupsOutsideFrames() {
  if (LookupCount() == 0) return;
  char ids[2048];
  FormatLookupIds(ids, sizeof ids);
  Rec("lookups outside-frame n=%d ids=%s", LookupCount(), ids);
}

void ApplyTrafficTracks(int frame, int frames);
void EndTrafficTracks();

void RunFrames(int n, double dt, HWND target, bool send) {
  for (int i = 1; i <= n; ++i) {
    g_clockMs += dt * 1000.0;
    ApplyRamps(i, n);
    ApplyTrafficTracks(i, n);
    ResetLookups();
    g_frameMessagesSeen = 0;
    int c0 = 0, g0 = 0, c1 = 0, g1 = 0;
    TrafficCalls(&c0, &g0);
    ++g_frame;
    g_inFrame = 1;
    if (send)
      SendMessageA(target, kFrameMessage, 0, 0);
    else
      PostMessageA(target, kFrameMessage, 0, 0);
    PumpMessages();
    g_inFrame = 0;
    TrafficCalls(&c1, &g1);
    char ids[2048], t[32];
    FormatLookupIds(ids, sizeof ids);
    FormatNumber((g_clockMs - g_options.clockStartMs) / 1000.0, 3, t, sizeof t);
    Rec("frame %d t=%s to=%s via=%s passed=%d lookups=%d ids=%s traffic=%d,%d", g_frame, t, WindowName(target),
        send ? "send" : "post", g_frameMessagesSeen, LookupCount(), ids, c1 - c0, g1 - g0);
    ResetLookups();
    RecordRamps(g_frame);
    if (g_options.recordTower) RecordTower(g_frame);
    if (g_options.recordViews) RecordView(g_frame);
  }
  EndRamps();
  EndTrafficTracks();
}

// ---- menu ----
void RecordMenu() {
  HMENU bar = GetMenu(g_mainWindow);
  int top = bar ? GetMenuItemCount(bar) : 0;
  char sizes[128] = "";
  int n = 0;
  for (int i = 0; i < top; ++i)
    n += std::snprintf(sizes + n, sizeof sizes - n, i ? ",%d" : "%d", GetMenuItemCount(GetSubMenu(bar, i)));
  Rec("menu top=%d sizes=%s", top, sizes);
  if (top < 4) {
    Rec("menu fourth missing");
    return;
  }
  HMENU fourth = GetSubMenu(bar, 3);
  int items = GetMenuItemCount(fourth);
  int popups = 0;
  HMENU last = nullptr;
  for (int i = 0; i < items; ++i)
    if (HMENU sub = GetSubMenu(fourth, i)) {
      ++popups;
      last = sub;
    }
  Rec("menu items=%d popups=%d", items, popups);
  auto record = [](const char* prefix, HMENU menu, int i) {
    char text[256] = "", quoted[600];
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = text;
    mii.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, i, TRUE, &mii)) {
      Rec("%s %d unreadable", prefix, i + 1);
      return;
    }
    QuoteText(text, quoted, sizeof quoted);
    if (mii.fType & MFT_SEPARATOR)
      Rec("%s %d separator", prefix, i + 1);
    else if (mii.hSubMenu)
      Rec("%s %d popup %s items=%d", prefix, i + 1, quoted, GetMenuItemCount(mii.hSubMenu));
    else
      Rec("%s %d id=%u checked=%d grayed=%d %s", prefix, i + 1, mii.wID, (mii.fState & MFS_CHECKED) ? 1 : 0,
          (mii.fState & MFS_GRAYED) ? 1 : 0, quoted);
  };
  for (int i = 0; i < items; ++i) record("menu-item", fourth, i);
  if (last)
    for (int i = 0; i < GetMenuItemCount(last); ++i) record("popup-item", last, i);
}

// ---- keys ----
int VirtualKey(const char* text) {
  long v;
  if (ParseInt(text, &v)) return static_cast<int>(v);
  if (text[0] && !text[1]) return std::toupper(static_cast<unsigned char>(text[0]));
  struct Name {
    const char* name;
    int vk;
  };
  static const Name names[] = {{"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL}, {"ALT", VK_MENU},
                               {"SPACE", VK_SPACE}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},
                               {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},   {"UP", VK_UP},         {"DOWN", VK_DOWN},
                               {"HOME", VK_HOME},   {"END", VK_END},       {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},
                               {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}};
  for (const Name& n : names)
    if (lstrcmpiA(text, n.name) == 0) return n.vk;
  if ((text[0] == 'F' || text[0] == 'f') && ParseInt(text + 1, &v) && v >= 1 && v <= 24)
    return VK_F1 + static_cast<int>(v) - 1;
  if (_strnicmp(text, "NUMPAD", 6) == 0 && ParseInt(text + 6, &v) && v >= 0 && v <= 9)
    return VK_NUMPAD0 + static_cast<int>(v);
  return -1;
}

void SetModifiers(bool shift, bool ctrl, bool alt) {
  g_keyState[VK_SHIFT] = shift ? SHORT(0x8000) : SHORT(0);
  g_keyState[VK_CONTROL] = ctrl ? SHORT(0x8000) : SHORT(0);
  g_keyState[VK_MENU] = alt ? SHORT(0x8000) : SHORT(0);
}

// ---- traffic ----
HMODULE g_container = nullptr;
SetTrafficListFn g_setTraffic = nullptr;
GetTrafficCallsFn g_getCalls = nullptr;
TrafficEntry g_traffic[kTrafficCapacity];
int g_trafficCount = 0;
int g_nextTrafficId = 1001;

void SendTraffic() {
  if (g_setTraffic) g_setTraffic(g_traffic, g_trafficCount);
}

// Aircraft flying straight from where they are to a point over the next
// frames command, like var-ramp.
struct TrafficFlight {
  int entry;
  double from[3];
  double to[3];
};
TrafficFlight g_flights[kTrafficCapacity];
int g_flightCount = 0;

int FindTraffic(const char* name) {
  for (int i = 0; i < g_trafficCount; ++i)
    if (std::strcmp(g_traffic[i].name, name) == 0) return i;
  return -1;
}

void ApplyTrafficTracks(int frame, int frames) {
  if (g_flightCount == 0) return;
  for (int i = 0; i < g_flightCount; ++i) {
    const TrafficFlight& f = g_flights[i];
    if (f.entry >= g_trafficCount) continue;
    const double share = frames > 0 ? static_cast<double>(frame) / frames : 1.0;
    g_traffic[f.entry].latitude = f.from[0] + (f.to[0] - f.from[0]) * share;
    g_traffic[f.entry].longitude = f.from[1] + (f.to[1] - f.from[1]) * share;
    g_traffic[f.entry].altitude = f.from[2] + (f.to[2] - f.from[2]) * share;
  }
  SendTraffic();
}

void EndTrafficTracks() { g_flightCount = 0; }

bool TrafficFields(const Line& l, int start, TrafficEntry* s) {
  double lat, lon, alt;
  if (l.count < start + 3 || !ParseDouble(l.token[start], &lat) || !ParseDouble(l.token[start + 1], &lon) ||
      !ParseDouble(l.token[start + 2], &alt))
    return false;
  s->latitude = lat;
  s->longitude = lon;
  s->altitude = alt;
  return true;
}

void DoTraffic(const Line& l) {
  if (Is(l, 1, "add") && l.count >= 6) {
    if (g_trafficCount >= kTrafficCapacity) {
      Bad("traffic list full");
      return;
    }
    TrafficEntry s = {};
    std::snprintf(s.name, sizeof s.name, "%s", l.token[2]);
    if (!TrafficFields(l, 3, &s)) {
      Bad("traffic add NAME LAT LON ALT [EXCLUDED] [id=N] [v3ba=X] [v534=X]");
      return;
    }
    int next = 6;
    long excluded = 0;
    if (l.count > 6 && ParseInt(l.token[6], &excluded)) next = 7;
    s.excluded = static_cast<int32_t>(excluded);
    const char* v;
    long id = g_nextTrafficId++;
    if ((v = KeyValue(l, next, "id"))) ParseInt(v, &id);
    s.id = static_cast<int32_t>(id);
    if ((v = KeyValue(l, next, "v3ba"))) ParseDouble(v, &s.value3BA);
    if ((v = KeyValue(l, next, "v534"))) ParseDouble(v, &s.value534);
    g_traffic[g_trafficCount++] = s;
    SendTraffic();
  } else if (Is(l, 1, "fault") && l.count >= 3) {
    static const char* const kinds[] = {"fine", "null-object", "null-table", "null-entry", "null-result", "null-data"};
    int kind = -1;
    for (int i = 0; i < 6; ++i)
      if (Is(l, 2, kinds[i])) kind = i;
    if (kind < 0 || g_trafficCount >= kTrafficCapacity) {
      Bad("traffic fault null-object|null-table|null-entry|null-result|null-data");
      return;
    }
    TrafficEntry s = {};
    std::snprintf(s.name, sizeof s.name, "FAULT%d", kind);
    s.id = g_nextTrafficId++;
    s.fault = kind;
    g_traffic[g_trafficCount++] = s;
    SendTraffic();
  } else if (Is(l, 1, "move") && l.count >= 6) {
    for (int i = 0; i < g_trafficCount; ++i)
      if (std::strcmp(g_traffic[i].name, l.token[2]) == 0) {
        if (!TrafficFields(l, 3, &g_traffic[i])) Bad("traffic move NAME LAT LON ALT");
        SendTraffic();
        return;
      }
    Bad("traffic move: no such aircraft");
  } else if (Is(l, 1, "clear")) {
    g_trafficCount = 0;
    g_flightCount = 0;
    SendTraffic();
  } else if (Is(l, 1, "track") && l.count >= 6) {
    const int i = FindTraffic(l.token[2]);
    TrafficEntry to = {};
    if (i < 0 || !TrafficFields(l, 3, &to) || g_flightCount >= kTrafficCapacity) {
      Bad("traffic track NAME LAT LON ALT (an aircraft that exists)");
      return;
    }
    g_flights[g_flightCount++] = {i, {g_traffic[i].latitude, g_traffic[i].longitude, g_traffic[i].altitude},
                                  {to.latitude, to.longitude, to.altitude}};
  } else if (Is(l, 1, "remove") && l.count >= 3) {
    const int i = FindTraffic(l.token[2]);
    if (i < 0) {
      Bad("traffic remove: no such aircraft");
      return;
    }
    for (int j = i + 1; j < g_trafficCount; ++j) g_traffic[j - 1] = g_traffic[j];
    --g_trafficCount;
    g_flightCount = 0;
    SendTraffic();
  } else if (Is(l, 1, "rename") && l.count >= 4) {
    const int i = FindTraffic(l.token[2]);
    if (i < 0) {
      Bad("traffic rename: no such aircraft");
      return;
    }
    std::snprintf(g_traffic[i].name, sizeof g_traffic[i].name, "%s", l.token[3]);
    SendTraffic();
  } else {
    Bad("traffic add|fault|move|track|remove|rename|clear");
  }
}

// Walks the container's interface the way the module does, so that the
// container can be checked without the module.
typedef void* (__cdecl* GetInterfaceFn)();
typedef int32_t(__stdcall* CountFn)(void*);
typedef void*(__stdcall* GetFn)(void*, int32_t);
typedef void*(__stdcall* SimFn)(void*);

void RecordTraffic() {
  HMODULE m = GetModuleHandleA("acontain.dll");
  const uint8_t* linkage = m ? reinterpret_cast<const uint8_t*>(GetProcAddress(m, "Linkage")) : nullptr;
  if (!linkage) {
    Rec("traffic-probe no-container");
    return;
  }
  GetInterfaceFn getInterface;
  std::memcpy(&getInterface, linkage + 0x4C, 4);
  void* iface = getInterface();
  void** table = *static_cast<void***>(iface);
  CountFn count = reinterpret_cast<CountFn>(table[1]);
  GetFn get = reinterpret_cast<GetFn>(table[2]);
  int32_t n = count(iface);
  Rec("traffic-probe count=%d", n);
  for (int32_t j = 0; j < n; ++j) {
    uint8_t* object = static_cast<uint8_t*>(get(iface, j));
    const char* skip = nullptr;
    void** objectTable = object ? *reinterpret_cast<void***>(object) : nullptr;
    uint8_t* result = nullptr;
    uint8_t* data = nullptr;
    if (!object) skip = "null-object";
    else if (!objectTable) skip = "null-table";
    else if (!objectTable[4]) skip = "null-entry";
    else if (!(result = static_cast<uint8_t*>(reinterpret_cast<SimFn>(objectTable[4])(object)))) skip = "null-result";
    else if (!(std::memcpy(&data, result + 0x28, 4), data)) skip = "null-data";
    if (skip) {
      Rec("traffic-item j=%d skipped=%s", j, skip);
      continue;
    }
    int32_t id, excluded;
    double lat, lon, alt, v3ba, v534;
    std::memcpy(&id, object + 4, 4);
    std::memcpy(&excluded, data + 0x40, 4);
    std::memcpy(&lat, data + 0x192, 8);
    std::memcpy(&lon, data + 0x19A, 8);
    std::memcpy(&alt, data + 0x1A2, 8);
    std::memcpy(&v3ba, data + 0x3BA, 8);
    std::memcpy(&v534, data + 0x534, 8);
    char name[128], quoted[300];
    std::snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(data + 0x165F));
    QuoteText(name, quoted, sizeof quoted);
    char a[32], b[32], c[32], d[32], e[32];
    FormatNumber(lat, 6, a, sizeof a);
    FormatNumber(lon, 6, b, sizeof b);
    FormatNumber(alt, 3, c, sizeof c);
    FormatNumber(v3ba, 6, d, sizeof d);
    FormatNumber(v534, 6, e, sizeof e);
    Rec("traffic-item j=%d id=%d excluded=%d lat=%s lon=%s alt=%s v3ba=%s v534=%s name=%s", j, id, excluded, a, b, c,
        d, e, quoted);
  }
}

// A crash on purpose, to show that a misbehaving call is recorded.
void CrashOnPurpose(void*) {
  static volatile uintptr_t unmapped = 0x10;
  *reinterpret_cast<volatile int*>(unmapped) = 1;
}

// ---- views ----
HostView* ViewToChange() {
  int name;
  HostView* v = ActiveView(&name);
  return v ? v : ViewRecord(kViewCockpit);
}

bool ThreeDoubles(const Line& l, int start, double* v) {
  return l.count >= start + 3 && ParseDouble(l.token[start], &v[0]) && ParseDouble(l.token[start + 1], &v[1]) &&
         ParseDouble(l.token[start + 2], &v[2]);
}

int16_t Fixed16(double v) { return static_cast<int16_t>(std::lround(v)); }

void DoView(const Line& l) {
  HostView* v = ViewToChange();
  double d[3];
  long n;
  if (Is(l, 1, "show") && l.count >= 3) {
    int first = ViewNameFromText(l.token[2]);
    int second = l.count >= 4 ? ViewNameFromText(l.token[3]) : -1;
    if (first < 0 || (l.count >= 4 && second < 0)) {
      Bad("view show cockpit|spot|extra [cockpit|spot|extra]");
      return;
    }
    ShowViews(first, second);
  } else if (Is(l, 1, "layout") && l.count >= 3 && ParseInt(l.token[2], &n)) {
    SetLayoutMode(static_cast<int>(n));
  } else if (Is(l, 1, "manager") && l.count >= 3) {
    SetViewManagerPresent(Is(l, 2, "on"));
  } else if (Is(l, 1, "type") && l.count >= 3 && ParseInt(l.token[2], &n)) {
    // The type of the view that the first window shows.
    int name;
    HostView* shown = ActiveView(&name);
    HostView* target = l.count >= 4 ? ViewRecord(ViewNameFromText(l.token[3])) : shown;
    if (!target) target = ViewRecord(kViewCockpit);
    target->viewType = static_cast<int32_t>(n);
  } else if (Is(l, 1, "rotate") && l.count >= 4 && ParseDouble(l.token[2], &d[0]) && ParseDouble(l.token[3], &d[1])) {
    d[2] = 0;
    if (l.count >= 5) ParseDouble(l.token[4], &d[2]);
    double h, p, b;
    MatrixAngles(v->rotation, &h, &p, &b);
    AnglesMatrix(h + d[0], p + d[1], b + d[2], v->rotation);
  } else if (Is(l, 1, "angles") && ThreeDoubles(l, 2, d)) {
    AnglesMatrix(d[0], d[1], d[2], v->rotation);
  } else if (Is(l, 1, "step") && l.count >= 3 && ParseInt(l.token[2], &n)) {
    v->directionStep = static_cast<int32_t>(n);
  } else if (Is(l, 1, "zoom") && l.count >= 3 && ParseDouble(l.token[2], &d[0])) {
    if (v->viewType == 4)
      v->spotZoom = Fixed16(d[0] * 64.0);
    else
      v->cockpitZoom = Fixed16(d[0] * 64.0);
  } else if (Is(l, 1, "eye-base") && ThreeDoubles(l, 2, d)) {
    for (int i = 0; i < 3; ++i) v->eyeBase[i] = Fixed16(d[i] * 256.0);
  } else if (Is(l, 1, "eye-adjust") && ThreeDoubles(l, 2, d)) {
    for (int i = 0; i < 3; ++i) v->eyeAdjust[i] = Fixed16(d[i] * 256.0);
  } else if (Is(l, 1, "spot")) {
    HostView* s = ViewRecord(kViewSpot);
    const char* t;
    if ((t = KeyValue(l, 2, "heading")) && ParseDouble(t, &d[0]))
      s->spotHeading = static_cast<uint16_t>(static_cast<int32_t>(std::lround(d[0] / 360.0 * 65536.0)));
    if ((t = KeyValue(l, 2, "distance")) && ParseDouble(t, &d[0]))
      s->spotDistance = static_cast<int32_t>(std::lround(d[0] * 256.0));
    if ((t = KeyValue(l, 2, "height")) && ParseDouble(t, &d[0]))
      s->spotHeight = static_cast<int32_t>(std::lround(d[0] * 256.0));
    if ((t = KeyValue(l, 2, "zoom")) && ParseDouble(t, &d[0])) s->spotZoom = Fixed16(d[0] * 64.0);
  } else if (Is(l, 1, "field28") && l.count >= 3 && ParseInt(l.token[2], &n)) {
    v->hostField28 = static_cast<int32_t>(n);
  } else {
    Bad("view show|layout|manager|type|rotate|angles|step|zoom|eye-base|eye-adjust|spot|field28");
  }
}

// ---- mouse ----
LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

void DoMouse(const Line& l) {
  HWND target = TargetFrom(l, 2, g_childWindow);
  long x = g_cursorX, y = g_cursorY, delta;
  WPARAM keys = 0;
  if (g_keyState[VK_SHIFT] & 0x8000) keys |= MK_SHIFT;
  if (g_keyState[VK_CONTROL] & 0x8000) keys |= MK_CONTROL;
  struct Button {
    const char* word;
    UINT message;
  };
  static const Button buttons[] = {{"ldown", WM_LBUTTONDOWN}, {"lup", WM_LBUTTONUP}, {"rdown", WM_RBUTTONDOWN},
                                   {"rup", WM_RBUTTONUP},     {"mdown", WM_MBUTTONDOWN}, {"mup", WM_MBUTTONUP},
                                   {"move", WM_MOUSEMOVE}};
  if (Is(l, 1, "wheel") && l.count >= 3 && ParseInt(l.token[2], &delta)) {
    PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                 Point(g_cursorX, g_cursorY));
    PumpMessages();
    return;
  }
  for (const Button& b : buttons)
    if (Is(l, 1, b.word)) {
      if (l.count >= 4 && ParseInt(l.token[2], &x) && ParseInt(l.token[3], &y)) {
        g_cursorX = static_cast<int>(x);
        g_cursorY = static_cast<int>(y);
      }
      PostMessageA(target, b.message, keys, Point(g_cursorX, g_cursorY));
      PumpMessages();
      return;
    }
  Bad("mouse move|ldown|lup|rdown|rup|mdown|mup X Y | mouse wheel DELTA");
}

// ---- the stand-in's own modal boxes, to prove that none of them can block ----
INT_PTR CALLBACK ProbeDialogProc(HWND w, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(w, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

void ProbeDialogs() {
  DWORD start = GetTickCount();
  int box = MessageBoxA(nullptr, "probe box", nullptr, MB_OK);
  Rec("probe messagebox returned=%d", box);

  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = g_mainWindow;
  ofn.lpstrFilter = "View presets (*.vpf)\0*.vpf\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = g_rootDir;
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
  Rec("probe open-file returned=%d", GetOpenFileNameA(&ofn) ? 1 : 0);
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
  Rec("probe save-file returned=%d", GetSaveFileNameA(&ofn) ? 1 : 0);

  // A template dialog with an OK and a Cancel button and a label.
  alignas(4) WORD t[256] = {};
  DLGTEMPLATE* d = reinterpret_cast<DLGTEMPLATE*>(t);
  d->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  d->cdit = 3;
  d->cx = 160;
  d->cy = 60;
  WORD* p = reinterpret_cast<WORD*>(d + 1);
  *p++ = 0;  // no menu
  *p++ = 0;  // standard class
  for (const char* c = "Probe dialog"; *c; ++c) *p++ = static_cast<WORD>(*c);
  *p++ = 0;
  *p++ = 8;
  for (const char* c = "MS Shell Dlg"; *c; ++c) *p++ = static_cast<WORD>(*c);
  *p++ = 0;
  struct Item {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD cls;
    const char* text;
  };
  const Item items[3] = {{WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8, 140, 10, 0xFFFF, 0x0082, "Label"},
                         {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 20, 36, 50, 14, IDOK, 0x0080, "OK"},
                         {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 90, 36, 50, 14, IDCANCEL, 0x0080, "Cancel"}};
  for (const Item& it : items) {
    p = reinterpret_cast<WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
    DLGITEMTEMPLATE* di = reinterpret_cast<DLGITEMTEMPLATE*>(p);
    di->style = it.style;
    di->x = it.x;
    di->y = it.y;
    di->cx = it.cx;
    di->cy = it.cy;
    di->id = it.id;
    p = reinterpret_cast<WORD*>(di + 1);
    *p++ = 0xFFFF;
    *p++ = it.cls;
    for (const char* c = it.text; *c; ++c) *p++ = static_cast<WORD>(*c);
    *p++ = 0;
    *p++ = 0;  // no creation data
  }
  INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), d, g_mainWindow, ProbeDialogProc, 0);
  Rec("probe dialog returned=%d", static_cast<int>(r));
  // Real time, for a person reading the record; tests do not look at it.
  Rec("probe took-ms=%lu", static_cast<unsigned long>(GetTickCount() - start));
}

// ---- one line ----
int g_status = 0;
const char* g_rawLine = "";  // the line as written, for texts that keep their backslashes

static_assert(kTokenSize == kInjectTokenSize, "inject.h takes the tokens as they are");

// Lines played through the module's imports (inject.h); false when the line is none of them.
bool ExecuteInjected(const Line& l) {
  struct Row {
    const char* name;
    int (*run)(int, InjectTokens);
    const char* usage;
  };
  static const Row rows[] = {
      {"terminate", CmdTerminate, "terminate [during-unload]"},
      {"joystick", CmdJoystick, "joystick add NAME BUTTONS | joystick press|release N BUTTON | joystick remove N"},
      {"sound-log", CmdSoundLog, "sound-log on|off"},
      {"sound-device", CmdSoundDevice, "sound-device off|on"},
      {"dialog-set", CmdDialogSet, "dialog-set ID TEXT"},
      {"dialog-check", CmdDialogCheck, "dialog-check ID 0|1"},
      {"dialog-press", CmdDialogPress, "dialog-press ID"},
      {"messagebox-answer", CmdMessageBoxAnswer, "messagebox-answer ok|cancel|yes|no"},
  };
  for (const Row& r : rows)
    if (!std::strcmp(l.token[0], r.name)) {
      if (!r.run(l.count, l.token)) Bad(r.usage);
      return true;
    }
  if (!std::strcmp(l.token[0], "file-dialog-abs")) {
    if (!CmdFileDialogAbs(g_rawLine)) Bad("file-dialog-abs PATH (absolute)");
    return true;
  }
  return false;
}

void Execute(const Line& l) {
  const char* c = l.token[0];
  long n;
  double d, e, f;
  if (!std::strcmp(c, "option")) {
    return;  // read before the run
  } else if (!std::strcmp(c, "note")) {
    Rec("note %s", l.count > 1 ? l.rest[1] : "");
  } else if (!std::strcmp(c, "load")) {
    DoLoad();
  } else if (!std::strcmp(c, "unload")) {
    DoUnload();
  } else if (!std::strcmp(c, "registry-clear")) {
    RegistryClear();
  } else if (!std::strcmp(c, "registry-set") && l.count >= 2) {
    const char* value = l.count >= 3 ? l.rest[2] : "";
    RegistrySet(l.token[1], REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
  } else if (!std::strcmp(c, "registry-set-dword") && l.count >= 3 && ParseInt(l.token[2], &n)) {
    DWORD v = static_cast<DWORD>(n);
    RegistrySet(l.token[1], REG_DWORD, &v, 4);
  } else if (!std::strcmp(c, "registry-delete") && l.count >= 2) {
    RegistryDelete(l.token[1]);
  } else if (!std::strcmp(c, "record-registry")) {
    RecordRegistry();
  } else if (!std::strcmp(c, "frames") && l.count >= 2 && ParseInt(l.token[1], &n)) {
    double dt = g_lastDt;
    for (int i = 2; i + 1 < l.count; ++i)
      if (Is(l, i, "dt") && !ParseDouble(l.token[i + 1], &dt)) Bad("dt wants seconds");
    g_lastDt = dt;
    bool send = false;
    for (int i = 2; i + 1 < l.count; ++i)
      if (Is(l, i, "via")) send = Is(l, i + 1, "send");
    RunFrames(static_cast<int>(n), dt,
              TargetFrom(l, 2, g_options.frameToMain ? g_mainWindow : g_childWindow), send);
  } else if (!std::strcmp(c, "frame-send")) {
    double dt = g_lastDt;
    for (int i = 1; i + 1 < l.count; ++i)
      if (Is(l, i, "dt") && !ParseDouble(l.token[i + 1], &dt)) Bad("dt wants seconds");
    RunFrames(1, dt, TargetFrom(l, 1, g_options.frameToMain ? g_mainWindow : g_childWindow), true);
  } else if (!std::strcmp(c, "advance") && l.count >= 2 && ParseDouble(l.token[1], &d)) {
    g_clockMs += d * 1000.0;
  } else if (!std::strcmp(c, "pump")) {
    PumpMessages();
  } else if (!std::strcmp(c, "var") && l.count >= 3 && ParseInt(l.token[1], &n) && ParseDouble(l.token[2], &d)) {
    SetVar(static_cast<int>(n), d);
  } else if (!std::strcmp(c, "var-ramp") && l.count >= 4 && ParseInt(l.token[1], &n) && ParseDouble(l.token[2], &d) &&
             ParseDouble(l.token[3], &e)) {
    StartRamp(static_cast<int>(n), d, e);
  } else if (!std::strcmp(c, "var-geo") && l.count >= 4 && ParseDouble(l.token[1], &d) &&
             ParseDouble(l.token[2], &e) && ParseDouble(l.token[3], &f)) {
    SetVar(71, d * 111130.0);
    SetVar(72, e / 360.0 * 281474976710656.0);
    SetVar(73, f / 3.28084);
  } else if (!std::strcmp(c, "menu-init")) {
    SendMessageA(g_mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(g_mainWindow)), 0);
    PumpMessages();
    RecordMenu();
  } else if (!std::strcmp(c, "record-menu")) {
    RecordMenu();
  } else if (!std::strcmp(c, "command") && l.count >= 2 && ParseCommandId(l.token[1], &n)) {
    HWND target = TargetFrom(l, 2, g_mainWindow);
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(n), 0);
    if (Is(l, 2, "send"))
      SendMessageA(target, WM_COMMAND, wp, 0);
    else
      PostMessageA(target, WM_COMMAND, wp, 0);
    PumpMessages();
  } else if (!std::strcmp(c, "message") && l.count >= 4 && ParseInt(l.token[1], &n) && ParseDouble(l.token[2], &d) &&
             ParseDouble(l.token[3], &e)) {
    HWND target = TargetFrom(l, 4, g_childWindow);
    bool send = false;
    for (int i = 4; i < l.count; ++i)
      if (Is(l, i, "send")) send = true;
    WPARAM wp = static_cast<WPARAM>(static_cast<long long>(d));
    LPARAM lp = static_cast<LPARAM>(static_cast<long long>(e));
    if (send)
      SendMessageA(target, static_cast<UINT>(n), wp, lp);
    else
      PostMessageA(target, static_cast<UINT>(n), wp, lp);
    PumpMessages();
  } else if (!std::strcmp(c, "key") && l.count >= 3 && (Is(l, 1, "down") || Is(l, 1, "up"))) {
    int vk = VirtualKey(l.token[2]);
    if (vk < 0 || vk > 255) {
      Bad("key down|up VK");
      return;
    }
    bool down = Is(l, 1, "down");
    g_keyState[vk] = down ? SHORT(0x8000) : SHORT(0);
    HWND target = TargetFrom(l, 3, g_childWindow);
    UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    if (!down) lp |= (1L << 30) | (1L << 31);
    PostMessageA(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), lp);
    PumpMessages();
  } else if (!std::strcmp(c, "modifiers")) {
    bool shift = false, ctrl = false, alt = false;
    for (int i = 1; i < l.count; ++i) {
      if (Is(l, i, "shift")) shift = true;
      else if (Is(l, i, "ctrl")) ctrl = true;
      else if (Is(l, i, "alt")) alt = true;
      else if (!Is(l, i, "none")) Bad("modifiers [shift] [ctrl] [alt] | none");
    }
    SetModifiers(shift, ctrl, alt);
  } else if (!std::strcmp(c, "cursor") && l.count >= 3 && ParseInt(l.token[1], &n) && ParseDouble(l.token[2], &d)) {
    g_cursorX = static_cast<int>(n);
    g_cursorY = static_cast<int>(d);
  } else if (!std::strcmp(c, "cursor-client") && l.count >= 3 && ParseInt(l.token[1], &n) &&
             ParseDouble(l.token[2], &d)) {
    // A point of the main window's client area, as the screen position.
    POINT p = {static_cast<LONG>(n), static_cast<LONG>(d)};
    ClientToScreen(g_mainWindow, &p);
    g_cursorX = p.x;
    g_cursorY = p.y;
  } else if (!std::strcmp(c, "mouse")) {
    DoMouse(l);
  } else if (!std::strcmp(c, "view")) {
    DoView(l);
  } else if (!std::strcmp(c, "traffic")) {
    DoTraffic(l);
  } else if (!std::strcmp(c, "tower-raw") && l.count >= 6) {
    // The five tower fields as the host would hold them, for checking the decoding.
    uint8_t* g = GlobalBlock();
    long long v[5];
    for (int i = 0; i < 5; ++i) v[i] = std::strtoll(l.token[1 + i], nullptr, 0);
    const int offsets[4] = {0x3D50, 0x3D54, 0x3D58, 0x3D5C};
    for (int i = 0; i < 4; ++i) {
      uint32_t w = static_cast<uint32_t>(v[i]);
      std::memcpy(g + offsets[i], &w, 4);
    }
    int16_t alt = static_cast<int16_t>(v[4]);
    std::memcpy(g + 0x3D64, &alt, 2);
  } else if (!std::strcmp(c, "record-vars")) {
    RecordVars();
  } else if (!std::strcmp(c, "record-traffic")) {
    RecordTraffic();
  } else if (!std::strcmp(c, "probe-crash")) {
    if (Is(l, 1, "unguarded"))
      CrashOnPurpose(nullptr);
    else if (GuardedCall(CrashOnPurpose, nullptr, "probe-crash"))
      Rec("probe-crash returned");
  } else if (!std::strcmp(c, "probe-dialogs")) {
    ProbeDialogs();
  } else if (!std::strcmp(c, "record-view")) {
    RecordView(g_frame);
  } else if (!std::strcmp(c, "record-tower")) {
    RecordTower(g_frame);
  } else if (!std::strcmp(c, "record-walker")) {
    RecordWalker();
    RecordWalkerView();
  } else if (!std::strcmp(c, "scenery")) {
    double east, north;
    if (Is(l, 1, "place") && l.count >= 5 && ParseDouble(l.token[3], &east) && ParseDouble(l.token[4], &north)) {
      if (!SceneryPlace(l.token[2], east, north)) Bad("scenery: platform or building");
    } else if (Is(l, 1, "remove") && l.count >= 3) {
      if (!SceneryRemove(l.token[2])) Bad("scenery: platform or building");
    } else {
      Bad("scenery place NAME EAST NORTH | scenery remove NAME");
    }
  } else if (!std::strcmp(c, "file-dialog") && l.count >= 2) {
    std::snprintf(g_options.fileDialogAnswer, sizeof g_options.fileDialogAnswer, "%s",
                  Is(l, 1, "cancel") ? "" : l.token[1]);
  } else if (!std::strcmp(c, "record-file") && l.count >= 2) {
    RecordFile(l.token[1]);
  } else if (!std::strcmp(c, "write-file") && l.count >= 2) {
    // write-file NAME TEXT: one line appended to a file under the root ("" clears it).
    char path[MAX_PATH * 2];
    std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, l.token[1]);
    bool clear = l.count < 3;
    FILE* out = std::fopen(path, clear ? "w" : "a");
    if (!out) {
      Bad("write-file: cannot open");
      return;
    }
    if (!clear) std::fprintf(out, "%s\n", l.rest[2]);
    std::fclose(out);
  } else if (!ExecuteInjected(l)) {
    char quoted[1200];
    QuoteText(l.rest[0], quoted, sizeof quoted);
    Rec("error line=%d unknown %s", g_lineNumber, quoted);
    g_status = 1;
  }
}

bool ApplyOption(const Line& l) {
  long n;
  double d;
  const char* o = l.token[1];
  if (!std::strcmp(o, "no-main-window")) g_options.noMainWindow = 1;
  else if (!std::strcmp(o, "menus") && l.count >= 3 && ParseInt(l.token[2], &n)) g_options.menus = static_cast<int>(n);
  else if (!std::strcmp(o, "frames-to") && l.count >= 3) g_options.frameToMain = Is(l, 2, "main");
  else if (!std::strcmp(o, "no-module-list")) g_options.noModuleList = 1;
  else if (!std::strcmp(o, "unreadable-module-list")) g_options.unreadableModuleList = 1;
  else if (!std::strcmp(o, "module-names-lower")) g_options.moduleNamesLower = 1;
  else if (!std::strcmp(o, "no-view-manager")) g_options.noViewManager = 1;
  else if (!std::strcmp(o, "layout") && l.count >= 3 && ParseInt(l.token[2], &n)) g_options.layoutMode = static_cast<int>(n);
  else if (!std::strcmp(o, "no-acontain")) g_options.noAcontain = 1;
  else if (!std::strcmp(o, "no-panel-table")) g_options.noPanelTable = 1;
  else if (!std::strcmp(o, "no-patch")) g_options.noPatch = 1;
  else if (!std::strcmp(o, "dialogs") && l.count >= 3) g_options.dialogsOk = Is(l, 2, "ok");
  else if (!std::strcmp(o, "dialog-controls")) g_options.dialogControls = 1;
  else if (!std::strcmp(o, "record-views") && l.count >= 3) g_options.recordViews = Is(l, 2, "on");
  else if (!std::strcmp(o, "record-tower") && l.count >= 3) g_options.recordTower = Is(l, 2, "on");
  else if (!std::strcmp(o, "clock-start") && l.count >= 3 && ParseDouble(l.token[2], &d)) g_options.clockStartMs = d;
  else if (!std::strcmp(o, "module-file") && l.count >= 3)
    std::snprintf(g_options.moduleFile, sizeof g_options.moduleFile, "%s", l.token[2]);
  else if (InjectOption(l.count, l.token)) return true;

  else return false;
  return true;
}

}  // namespace

void LoadTrafficContainer(const char* exeDir) {
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\acontain.dll", exeDir);
  g_container = LoadLibraryA(path);
  if (!g_container) {
    Rec("acontain missing error=%lu", GetLastError());
    return;
  }
  g_setTraffic = reinterpret_cast<SetTrafficListFn>(reinterpret_cast<void*>(GetProcAddress(g_container, "SetTrafficList")));
  g_getCalls = reinterpret_cast<GetTrafficCallsFn>(reinterpret_cast<void*>(GetProcAddress(g_container, "GetTrafficCalls")));
  Rec("acontain %s", g_setTraffic && g_getCalls && GetProcAddress(g_container, "Linkage") ? "loaded" : "incomplete");
  SendTraffic();
}

void TrafficCalls(int* countCalls, int* getCalls) {
  *countCalls = *getCalls = 0;
  if (g_getCalls) g_getCalls(countCalls, getCalls);
}

int ReadOptions(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  static char text[4096];
  Line& line = g_line;
  int number = 0;
  while (std::fgets(text, sizeof text, f)) {
    ++number;
    Tokenize(text, &line);
    if (line.count < 1 || std::strcmp(line.token[0], "option") != 0) continue;
    if (line.count < 2 || !ApplyOption(line)) {
      char quoted[1200];
      QuoteText(line.rest[0], quoted, sizeof quoted);
      Rec("error line=%d unknown %s", number, quoted);
    } else {
      Rec("option %s", line.rest[1]);
    }
  }
  std::fclose(f);
  return 1;
}

int RunScenario(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) return 2;
  static char text[4096];
  Line& line = g_line;
  while (std::fgets(text, sizeof text, f)) {
    ++g_lineNumber;
    Tokenize(text, &line);
    if (line.count < 1 || !std::strcmp(line.token[0], "option")) continue;
    Rec("> %d: %s", g_lineNumber, line.rest[0]);
    ResetLookups();
    g_rawLine = text;
    Execute(line);
    RecordLookupsOutsideFrames();
  }
  std::fclose(f);
  if (g_module) {
    Rec("note implicit unload at the end of the scenario");
    DoUnload();
  }
  return g_status;
}
