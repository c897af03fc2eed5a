// What the module finds in the host's memory: the fixed words of the
// executable image, the loaded-module list, the view manager with its view
// records, and the panel service with the aircraft state behind it.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "standin.h"

// The simulator's executable keeps these words at fixed addresses; the
// linker places this section at 0x47D000 (see standin/CMakeLists.txt).
__attribute__((section(".hostfix"), used)) volatile uint8_t g_hostFix[0x1000] = {1};

namespace {

const uint32_t kHostFixBase = 0x47D000;

volatile uint32_t& FixedWord(uint32_t address) {
  return *reinterpret_cast<volatile uint32_t*>(const_cast<uint8_t*>(g_hostFix) + (address - kHostFixBase));
}

// ---- loaded-module list ----
struct ModuleEntry {
  uint32_t next;     // +0
  uint32_t name;     // +4
  uint32_t unknown;  // +8
  uint32_t base;     // +12
  uint32_t tail;     // +16
};
static_assert(sizeof(ModuleEntry) == 20, "module entry");

ModuleEntry g_moduleEntries[3];
char g_nameSkip[] = "_.DLL";
char g_nameG3d[16] = "G3D.DLL";
char g_nameGlobal[16] = "GLOBAL.DLL";
uint8_t g_skipBlock[0x4000];  // what "_.DLL" points at; must stay untouched
uint8_t* g_g3d = nullptr;
uint8_t* g_global = nullptr;
const uint32_t kG3dSize = 0xAF000;
const uint32_t kGlobalSize = 0x4000;

// ---- view manager ----
struct WindowRecord {
  uint8_t pad[0x18];
  HostView* view;  // +0x18
  uint8_t tail[0x08];
};

struct ViewManager {
  uint8_t pad[0x20];
  uint32_t list3;   // +0x20
  uint32_t pad24;
  int32_t count3;   // +0x28
  uint32_t pad2C;
  uint32_t list4;   // +0x30
  uint32_t pad34;
  int32_t count4;   // +0x38
  uint32_t pad3C;
  uint32_t list5;   // +0x40
  uint32_t pad44;
  int32_t count5;   // +0x48
  uint32_t pad4C;
};
static_assert(offsetof(ViewManager, list3) == 0x20 && offsetof(ViewManager, count5) == 0x48, "view manager");

HostView g_views[kViewCount];
WindowRecord g_windows[2];
uint32_t g_windowList[2];
ViewManager g_manager;
uint8_t g_subRecord[0x200];  // what HostView +0x118 of the cockpit points at

// ---- aircraft state and the panel service ----
struct VarValue {
  int id;
  double value;
};
const int kVarCapacity = 256;
VarValue g_vars[kVarCapacity];
int g_varCount = 0;

struct Ramp {
  int id;
  double from;
  double to;
};
const int kRampCapacity = 32;
Ramp g_ramps[kRampCapacity];
int g_rampCount = 0;

const int kLookupIdCapacity = 256;
int g_lookupIds[kLookupIdCapacity];
int g_lookupCount = 0;
int g_badLookups = 0;

void __stdcall PanelLookup(HostVar* var) {
  if (var == nullptr || IsBadWritePtr(var, 20)) {
    ++g_badLookups;
    Rec("lookup bad-record address=%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(var)));
    return;
  }
  if (g_lookupCount < kLookupIdCapacity) g_lookupIds[g_lookupCount] = var->id;
  ++g_lookupCount;
  var->value = GetVar(var->id);
}

// The other entries of the panel table are never called by the module; a
// call to one of them would land on null and show up as a crash record.
void* g_panelTable[64];

uint32_t GetU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void InitView(HostView& v, int32_t type) {
  std::memset(&v, 0, sizeof v);
  v.scaleNumerator = 3;
  v.scaleDenominator = 4;
  v.viewType = type;
  v.hostField28 = 7;
  v.cockpitZoom = 64;
  v.spotZoom = 64;
  v.rotation[0] = v.rotation[5] = v.rotation[10] = v.rotation[15] = 1.0f;
}

double Decode64(int32_t integer, uint32_t fraction) {
  double f = fraction / 4294967295.0;
  return integer < 0 ? integer - f : integer + f;
}

}  // namespace

int HostFixedAddressesOk() {
  if (reinterpret_cast<uintptr_t>(g_hostFix) != kHostFixBase) return 0;
  volatile uint32_t* probe = reinterpret_cast<volatile uint32_t*>(kModuleListAddress);
  uint32_t old = *probe;
  *probe = 0x5A5A1234u;
  int ok = FixedWord(kModuleListAddress) == 0x5A5A1234u;
  *probe = old;
  return ok;
}

int ModuleEntryIndex(const char* name) {
  const char* const names[3] = {"_.DLL", "G3D.DLL", "GLOBAL.DLL"};
  for (int i = 0; i < 3; ++i)
    if (lstrcmpiA(name, names[i]) == 0) return i;
  return -1;
}

uint8_t* G3dBlock() { return g_g3d; }
uint8_t* GlobalBlock() { return g_global; }

void HostStateInit() {
  g_g3d = static_cast<uint8_t*>(VirtualAlloc(nullptr, kG3dSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  g_global = static_cast<uint8_t*>(VirtualAlloc(nullptr, kGlobalSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (g_options.moduleNamesLower) {
    std::strcpy(g_nameG3d, "g3d.dll");
    std::strcpy(g_nameGlobal, "global.dll");
  }
  ModuleEntry* e = g_moduleEntries;
  e[0] = {0, reinterpret_cast<uint32_t>(g_nameSkip), 0, reinterpret_cast<uint32_t>(g_skipBlock), 0};
  e[1] = {0, reinterpret_cast<uint32_t>(g_nameG3d), 0, reinterpret_cast<uint32_t>(g_g3d), 0};
  e[2] = {0, reinterpret_cast<uint32_t>(g_nameGlobal), 0, reinterpret_cast<uint32_t>(g_global), 0};
  // The entries left in, chained in their order.
  uint32_t head = 0;
  ModuleEntry* last = nullptr;
  for (int i = 2; i >= 0; --i) {
    if (g_options.moduleListOmit & (1 << i)) continue;
    e[i].next = head;
    head = reinterpret_cast<uint32_t>(&e[i]);
    if (!last) last = &e[i];
  }
  if (g_options.moduleListCycle && last) last->next = head;

  if (g_options.noModuleList) {
    head = 0;
  } else if (g_options.unreadableModuleList) {
    void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    head = reinterpret_cast<uint32_t>(page);
  }
  FixedWord(kModuleListAddress) = head;

  InitView(g_views[kViewCockpit], 2);
  HostView& c = g_views[kViewCockpit];
  c.eyeBase[0] = -128;  // -0.5: the left seat
  c.eyeBase[1] = 256;
  c.eyeBase[2] = 512;
  c.subRecord = reinterpret_cast<uint32_t>(g_subRecord);
  InitView(g_views[kViewSpot], 4);
  HostView& s = g_views[kViewSpot];
  s.spotHeading = 0x8000;
  s.spotDistance = 150 * 256;
  s.spotHeight = 20 * 256;
  InitView(g_views[kViewExtra], 7);

  g_windowList[0] = reinterpret_cast<uint32_t>(&g_windows[0]);
  g_windowList[1] = reinterpret_cast<uint32_t>(&g_windows[1]);
  uint32_t list = reinterpret_cast<uint32_t>(g_windowList);
  g_manager.list3 = g_manager.list4 = g_manager.list5 = list;
  ShowViews(kViewCockpit, -1);
  SetViewManagerPresent(!g_options.noViewManager);
  SetLayoutMode(g_options.layoutMode);

  for (int i = 0; i < 64; ++i) g_panelTable[i] = nullptr;
  g_panelTable[160 / 4] = reinterpret_cast<void*>(PanelLookup);

  // A cruising aircraft: 47.5 N 122.3 W, 500 m, heading 90, 1 g.
  SetVar(60, 0);
  SetVar(71, 47.5 * 111130.0);
  SetVar(72, -122.3 / 360.0 * 281474976710656.0);
  SetVar(73, 500.0);
  SetVar(86, 90.0);
  SetVar(77, 0.0);
  SetVar(79, 0.0);
  SetVar(832, 120.0);
  SetVar(551, 200.0);
  SetVar(552, 0.0);
  SetVar(553, 0.0);
  SetVar(2, 100.0 * 256.0);
  SetVar(343, 0.0);
  SetVar(68, 0.0);
  SetVar(351, 624.0);
  SetVar(349, 0.0);
  SceneryInit();

  auto state = [](int entry, const void* block) {
    return (g_options.moduleListOmit & (1 << entry)) ? "omitted" : block ? "ok" : "missing";
  };
  Rec("host module-list=%08X head=%s view-manager=%08X layout-address=%08X layout=%d G3D.DLL=%s GLOBAL.DLL=%s%s%s",
      kModuleListAddress, g_options.noModuleList ? "null" : g_options.unreadableModuleList ? "unreadable" : "set",
      kViewManagerAddress, kLayoutModeAddress, g_options.layoutMode, state(1, g_g3d), state(2, g_global),
      (g_options.moduleListOmit & 1) ? " _.DLL=omitted" : "", g_options.moduleListCycle ? " cycle=yes" : "");
}

void** PanelTable() { return g_panelTable; }

void SetVar(int id, double value) {
  for (int i = 0; i < g_varCount; ++i)
    if (g_vars[i].id == id) {
      g_vars[i].value = value;
      return;
    }
  if (g_varCount < kVarCapacity) g_vars[g_varCount++] = {id, value};
}

double GetVar(int id) {
  for (int i = 0; i < g_varCount; ++i)
    if (g_vars[i].id == id) return g_vars[i].value;
  return 0.0;
}

void StartRamp(int id, double from, double to) {
  for (int i = 0; i < g_rampCount; ++i)
    if (g_ramps[i].id == id) {
      g_ramps[i] = {id, from, to};
      return;
    }
  if (g_rampCount < kRampCapacity) g_ramps[g_rampCount++] = {id, from, to};
  SetVar(id, from);
}

void ApplyRamps(int frame, int frames) {
  for (int i = 0; i < g_rampCount; ++i) {
    const Ramp& r = g_ramps[i];
    SetVar(r.id, frames > 0 ? r.from + (r.to - r.from) * frame / frames : r.to);
  }
}

void RecordRamps(int frame) {
  if (g_rampCount == 0) return;
  char text[1024];
  int n = 0;
  text[0] = 0;
  for (int i = 0; i < g_rampCount && n < static_cast<int>(sizeof text) - 48; ++i) {
    char v[40];
    FormatNumber(GetVar(g_ramps[i].id), 6, v, sizeof v);
    n += std::snprintf(text + n, sizeof text - n, " %d=%s", g_ramps[i].id, v);
  }
  Rec("ramp frame=%d%s", frame, text);
}

void RecordVars() {
  char text[4096];
  int n = 0;
  text[0] = 0;
  for (int i = 0; i < g_varCount && n < static_cast<int>(sizeof text) - 48; ++i) {
    char v[40];
    FormatNumber(g_vars[i].value, 6, v, sizeof v);
    n += std::snprintf(text + n, sizeof text - n, " %d=%s", g_vars[i].id, v);
  }
  Rec("vars%s", text);
}

// The host's own units decoded, so that the tools that read the record
// restate none of them: latitude 111130 units per degree, longitude 2^48
// per turn, ground elevation 256 per metre, the buffet source 32768 to one,
// the load factor 624 per g.
void RecordAircraft(int frame) {
  char lat[40], lon[40], alt[40], ground[40], heading[40], pitch[40], bank[40], speed[40], buffet[40], load[40];
  FormatNumber(GetVar(71) / 111130.0, 9, lat, sizeof lat);
  FormatNumber(GetVar(72) / 281474976710656.0 * 360.0, 9, lon, sizeof lon);
  FormatNumber(GetVar(73), 3, alt, sizeof alt);
  FormatNumber(GetVar(2) / 256.0, 3, ground, sizeof ground);
  FormatNumber(GetVar(86), 4, heading, sizeof heading);
  FormatNumber(GetVar(77), 4, pitch, sizeof pitch);
  FormatNumber(GetVar(79), 4, bank, sizeof bank);
  FormatNumber(GetVar(832), 3, speed, sizeof speed);
  FormatNumber(GetVar(349) / 32768.0, 4, buffet, sizeof buffet);
  FormatNumber(GetVar(351) / 624.0, 4, load, sizeof load);
  Rec("aircraft frame=%d lat=%s lon=%s alt_m=%s ground_m=%s heading=%s pitch=%s bank=%s speed_kt=%s on-ground=%d "
      "overspeed=%d buffet=%s load_g=%s",
      frame, lat, lon, alt, ground, heading, pitch, bank, speed, GetVar(60) != 0.0 ? 1 : 0,
      GetVar(68) != 0.0 ? 1 : 0, buffet, load);
}

void EndRamps() {
  for (int i = 0; i < g_rampCount; ++i) SetVar(g_ramps[i].id, g_ramps[i].to);
  g_rampCount = 0;
}

void ResetLookups() { g_lookupCount = 0; }
int LookupCount() { return g_lookupCount; }

void FormatLookupIds(char* out, int size) {
  int n = 0;
  out[0] = 0;
  int shown = g_lookupCount < kLookupIdCapacity ? g_lookupCount : kLookupIdCapacity;
  for (int i = 0; i < shown && n < size - 16; ++i)
    n += std::snprintf(out + n, size - n, i ? ",%d" : "%d", g_lookupIds[i]);
  if (shown < g_lookupCount && n < size - 8) std::snprintf(out + n, size - n, ",...");
}

// ---- views ----

HostView* ViewRecord(int name) { return name >= 0 && name < kViewCount ? &g_views[name] : nullptr; }

const char* ViewNameText(int name) {
  switch (name) {
    case kViewCockpit: return "cockpit";
    case kViewSpot: return "spot";
    case kViewExtra: return "extra";
  }
  return "?";
}

int ViewNameFromText(const char* text) {
  for (int i = 0; i < kViewCount; ++i)
    if (std::strcmp(text, ViewNameText(i)) == 0) return i;
  return -1;
}

void ShowViews(int first, int second) {
  g_windows[0].view = ViewRecord(first);
  g_windows[1].view = second >= 0 ? ViewRecord(second) : nullptr;
  int count = second >= 0 ? 2 : 1;
  g_manager.count3 = g_manager.count4 = g_manager.count5 = count;
}

void SetLayoutMode(int mode) { FixedWord(kLayoutModeAddress) = static_cast<uint32_t>(mode); }

void SetViewManagerPresent(int present) {
  FixedWord(kViewManagerAddress) = present ? reinterpret_cast<uint32_t>(&g_manager) : 0;
}

HostView* ActiveView(int* name) {
  *name = -1;
  if (FixedWord(kViewManagerAddress) == 0) return nullptr;
  int32_t mode = static_cast<int32_t>(FixedWord(kLayoutModeAddress));
  uint32_t list;
  int32_t count;
  if (mode == 3) {
    list = g_manager.list3;
    count = g_manager.count3;
  } else if (mode == 4) {
    list = g_manager.list4;
    count = g_manager.count4;
  } else if (mode == 5) {
    list = g_manager.list5;
    count = g_manager.count5;
  } else {
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    const WindowRecord* w = reinterpret_cast<const WindowRecord*>(reinterpret_cast<const uint32_t*>(list)[i]);
    HostView* v = w->view;
    if (v == nullptr) continue;
    int32_t t = v->viewType;
    if (t == 1 || t == 2 || t == 3 || t == 4 || t == 1250) {
      *name = static_cast<int>(v - g_views);
      return v;
    }
  }
  return nullptr;
}

// Rows 0..2 of the view matrix are the head's right, up and forward axes
// (a point is a row vector multiplied from the left); the head turns by
// bank first, then pitch (positive down), then heading (positive right).
void MatrixAngles(const float* m, double* heading, double* pitch, double* bank) {
  double fx = m[8], fy = m[9], fz = m[10];
  double h = std::atan2(fx, fz) * 57.29577951471995;
  if (h < 0) h += 360.0;
  double s = -fy;
  if (s > 1.0) s = 1.0;
  if (s < -1.0) s = -1.0;
  *heading = h;
  *pitch = std::asin(s) * 57.29577951471995;
  *bank = std::atan2(static_cast<double>(m[1]), static_cast<double>(m[5])) * 57.29577951471995;
}

void AnglesMatrix(double heading, double pitch, double bank, float* m) {
  double h = heading * 0.01745329251944, p = pitch * 0.01745329251944, b = bank * 0.01745329251944;
  double ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p), cb = std::cos(b), sb = std::sin(b);
  // Z(b) * X(p) * Y(h), 3 x 3.
  double z[3][3] = {{cb, sb, 0}, {-sb, cb, 0}, {0, 0, 1}};
  double x[3][3] = {{1, 0, 0}, {0, cp, sp}, {0, -sp, cp}};
  double y[3][3] = {{ch, 0, -sh}, {0, 1, 0}, {sh, 0, ch}};
  double zx[3][3], r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      zx[i][j] = 0;
      for (int k = 0; k < 3; ++k) zx[i][j] += z[i][k] * x[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = 0;
      for (int k = 0; k < 3; ++k) r[i][j] += zx[i][k] * y[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 4 + j] = static_cast<float>(r[i][j]);
}

void RecordTower(int frame) {
  if (!g_global) return;
  const uint8_t* t = g_global + 0x3D50;
  uint32_t latFrac = GetU32(t + 0x0), lonFrac = GetU32(t + 0x8);
  int32_t latInt = static_cast<int32_t>(GetU32(t + 0x4)), lonInt = static_cast<int32_t>(GetU32(t + 0xC));
  int16_t alt;
  std::memcpy(&alt, t + 0x14, 2);
  double lat = Decode64(latInt, latFrac) / 10001700.0 * 90.0;
  double lon = Decode64(lonInt, lonFrac) / 2147483648.0 * 180.0;
  double altFt = alt / 0.3048;
  char a[32], b[32], c[32];
  FormatNumber(lat, 7, a, sizeof a);
  FormatNumber(lon, 7, b, sizeof b);
  FormatNumber(altFt, 1, c, sizeof c);
  Rec("tower frame=%d lat=%s lon=%s alt_ft=%s alt_m=%d raw=%u,%d,%u,%d,%d", frame, a, b, c, alt, latFrac, latInt,
      lonFrac, lonInt, alt);
}

void RecordView(int frame) {
  int name;
  const HostView* v = ActiveView(&name);
  if (!v) {
    Rec("view frame=%d none", frame);
    return;
  }
  double heading, pitch, bank;
  MatrixAngles(v->rotation, &heading, &pitch, &bank);
  char ex[24], ey[24], ez[24], h[24], p[24], b[24], z[24], vh[24];
  FormatNumber((v->eyeBase[0] + v->eyeAdjust[0]) / 256.0, 4, ex, sizeof ex);
  FormatNumber((v->eyeBase[1] + v->eyeAdjust[1]) / 256.0, 4, ey, sizeof ey);
  FormatNumber((v->eyeBase[2] + v->eyeAdjust[2]) / 256.0, 4, ez, sizeof ez);
  FormatNumber(heading, 3, h, sizeof h);
  FormatNumber(pitch, 3, p, sizeof p);
  FormatNumber(bank, 3, b, sizeof b);
  FormatNumber(v->cockpitZoom / 64.0, 4, z, sizeof z);
  FormatNumber(v->viewHeading / 65536.0 * 360.0, 3, vh, sizeof vh);
  char sh[24], sd[24], sht[24], sz[24];
  FormatNumber(v->spotHeading / 65536.0 * 360.0, 3, sh, sizeof sh);
  FormatNumber(v->spotDistance / 256.0, 3, sd, sizeof sd);
  FormatNumber(v->spotHeight / 256.0, 3, sht, sizeof sht);
  FormatNumber(v->spotZoom / 64.0, 4, sz, sizeof sz);
  char rot[256];
  int n = 0;
  const int idx[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
  for (int i = 0; i < 9; ++i) {
    char f[24];
    FormatNumber(v->rotation[idx[i]], 6, f, sizeof f);
    n += std::snprintf(rot + n, sizeof rot - n, i ? ",%s" : "%s", f);
  }
  Rec("view frame=%d name=%s type=%d eye=%s,%s,%s heading=%s pitch=%s bank=%s zoom=%s step24=%d vh=%s f28=%d "
      "spot=%s,%s,%s,%s rot=%s",
      frame, ViewNameText(name), v->viewType, ex, ey, ez, h, p, b, z, v->directionStep, vh, v->hostField28, sh, sd,
      sht, sz, rot);
}

void RecordWalker() {
  if (!g_global || !g_g3d) return;
  const uint8_t* w = g_global + 0x35B0;
  double c[3];
  for (int i = 0; i < 3; ++i) {
    uint32_t frac = GetU32(w + i * 8);
    int32_t integer = static_cast<int32_t>(GetU32(w + i * 8 + 4));
    c[i] = Decode64(integer, frac);
  }
  char lat[32], lon[32], alt[32];
  FormatNumber(c[0] / 111130.52399516014, 7, lat, sizeof lat);
  FormatNumber(c[1] / 11930464.711111, 7, lon, sizeof lon);
  FormatNumber(c[2], 3, alt, sizeof alt);
  const uint8_t* o = g_global + 0x35C8;
  char ang[3][24];
  for (int i = 0; i < 3; ++i) FormatNumber(GetU32(o + i * 4) / 4294967295.0 * 360.0, 3, ang[i], sizeof ang[i]);
  Rec("walker lat=%s lon=%s alt_m=%s pitch=%s bank=%s heading=%s", lat, lon, alt, ang[0], ang[1], ang[2]);
  float m[16];
  std::memcpy(m, g_g3d + 0xAEA50, sizeof m);
  char text[512];
  int n = 0;
  for (int i = 0; i < 16; ++i) {
    char f[24];
    FormatNumber(m[i], 6, f, sizeof f);
    n += std::snprintf(text + n, sizeof text - n, i ? ",%s" : "%s", f);
  }
  Rec("g3d-matrix %s", text);
  bool skipClean = true;
  for (uint32_t i = 0; i < sizeof g_skipBlock; ++i)
    if (g_skipBlock[i]) skipClean = false;
  Rec("skip-module-block %s", skipClean ? "untouched" : "written");
}
