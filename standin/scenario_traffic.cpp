// The AI aircraft: the list the stand-in hands to its traffic container
// (acontain.dll), and a walk of the container's interface as the module
// makes it.
#include <cstdio>
#include <cstring>

#include "scenario.h"
#include "traffic_list.h"

namespace {

HMODULE g_container = nullptr;
SetTrafficEntriesFn g_setEntries = nullptr;
GetTrafficCallsFn g_getCalls = nullptr;
int g_trafficCount = 0;
int g_nextTrafficId = 1001;

// Aircraft flying straight from where they are to a point over the next
// frames command, like var-ramp.
struct TrafficFlight {
  int entry;
  double from[3];
  double to[3];
};

// The list and its flights, as many as option traffic-capacity allows;
// allocated at first use, so that the executable image stays small.
TrafficEntry* g_traffic = nullptr;
TrafficFlight* g_flights = nullptr;
int g_capacity = -1;
int g_flightCount = 0;
int g_drift = 0;  // traffic drift on

int Capacity() {
  if (g_capacity < 0) {
    g_capacity = 0;
    const SIZE_T n = static_cast<SIZE_T>(g_options.trafficCapacity);
    if (n > 0) {
      g_traffic = static_cast<TrafficEntry*>(VirtualAlloc(nullptr, n * sizeof(TrafficEntry), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
      g_flights = static_cast<TrafficFlight*>(VirtualAlloc(nullptr, n * sizeof(TrafficFlight), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
      if (g_traffic && g_flights) g_capacity = g_options.trafficCapacity;
    }
  }
  return g_capacity;
}

// Hands entries first .. first + n - 1 (and the count) to the container.
void SendTraffic(int first, int n) {
  if (g_setEntries) g_setEntries(g_traffic, g_trafficCount, first, n);
}
void SendAllTraffic() { SendTraffic(0, g_trafficCount); }

int FindTraffic(const char* name) {
  for (int i = 0; i < g_trafficCount; ++i)
    if (std::strcmp(g_traffic[i].name, name) == 0) return i;
  return -1;
}

const double kRadiansPerDegree = 0.01745329251944;

// LAT LON ALT from index start; scale turns the angles into radians.
bool TrafficFields(const Line& l, int start, double scale, TrafficEntry* s) {
  double lat, lon, alt;
  if (l.count < start + 3 || !ParseDouble(l.token[start], &lat) || !ParseDouble(l.token[start + 1], &lon) ||
      !ParseDouble(l.token[start + 2], &alt))
    return false;
  s->latitude = lat * scale;
  s->longitude = lon * scale;
  s->altitude = alt;
  return true;
}

int AddScaled(const Line& l, int first, double scale) {
  if (g_trafficCount >= Capacity()) return Bad("traffic list full");
  TrafficEntry s = {};
  std::snprintf(s.name, sizeof s.name, "%s", l.token[first]);
  if (!TrafficFields(l, first + 1, scale, &s)) return 0;
  int next = first + 4;
  long excluded = 0;
  if (l.count > next && ParseInt(l.token[next], &excluded)) ++next;
  s.excluded = static_cast<int32_t>(excluded);
  long id = g_nextTrafficId++;
  for (int i = next; i < l.count; ++i) {
    const char* eq = std::strchr(l.token[i], '=');
    if (!eq) return 0;
    bool ok = false;
    if (!std::strncmp(l.token[i], "id=", 3)) ok = ParseInt(eq + 1, &id);
    else if (!std::strncmp(l.token[i], "v3ba=", 5)) ok = ParseDouble(eq + 1, &s.value3BA);
    else if (!std::strncmp(l.token[i], "v534=", 5)) ok = ParseDouble(eq + 1, &s.value534);
    if (!ok) return 0;
  }
  s.id = static_cast<int32_t>(id);
  g_traffic[g_trafficCount++] = s;
  SendTraffic(g_trafficCount - 1, 1);
  return 1;
}

int Add(const Line& l, int first) { return AddScaled(l, first, 1.0); }
int AddDegrees(const Line& l, int first) { return AddScaled(l, first, kRadiansPerDegree); }

int Fault(const Line& l, int first) {
  static const char* const kinds[] = {"fine",        "null-object", "null-table",  "null-entry",
                                      "null-result", "null-data",   "garbage-data"};
  int kind = -1;
  for (int i = 1; i < 7; ++i)
    if (Is(l, first, kinds[i])) kind = i;
  if (kind < 0) return 0;
  if (g_trafficCount >= Capacity()) return Bad("traffic list full");
  TrafficEntry s = {};
  std::snprintf(s.name, sizeof s.name, "FAULT%d", kind);
  s.id = g_nextTrafficId++;
  s.fault = kind;
  g_traffic[g_trafficCount++] = s;
  SendTraffic(g_trafficCount - 1, 1);
  return 1;
}

int MoveScaled(const Line& l, int first, double scale) {
  const int i = FindTraffic(l.token[first]);
  if (i < 0) return Bad("traffic move: no such aircraft");
  TrafficEntry to = g_traffic[i];
  if (!TrafficFields(l, first + 1, scale, &to)) return 0;
  g_traffic[i] = to;
  SendTraffic(i, 1);
  return 1;
}

int Move(const Line& l, int first) { return MoveScaled(l, first, 1.0); }
int MoveDegrees(const Line& l, int first) { return MoveScaled(l, first, kRadiansPerDegree); }

int Clear(const Line&, int) {
  g_trafficCount = 0;
  g_flightCount = 0;
  SendAllTraffic();
  return 1;
}

int TrackScaled(const Line& l, int first, double scale) {
  const int i = FindTraffic(l.token[first]);
  if (i < 0) return Bad("traffic track: no such aircraft");
  TrafficEntry to = {};
  if (!TrafficFields(l, first + 1, scale, &to)) return 0;
  if (g_flightCount >= Capacity()) return Bad("traffic track: too many flights");
  g_flights[g_flightCount++] = {i, {g_traffic[i].latitude, g_traffic[i].longitude, g_traffic[i].altitude},
                                {to.latitude, to.longitude, to.altitude}};
  return 1;
}

int Track(const Line& l, int first) { return TrackScaled(l, first, 1.0); }

int Drift(const Line& l, int first) {
  if (!Is(l, first, "on") && !Is(l, first, "off")) return 0;
  g_drift = Is(l, first, "on");
  return 1;
}
int TrackDegrees(const Line& l, int first) { return TrackScaled(l, first, kRadiansPerDegree); }

int Remove(const Line& l, int first) {
  const int i = FindTraffic(l.token[first]);
  if (i < 0) return Bad("traffic remove: no such aircraft");
  for (int j = i + 1; j < g_trafficCount; ++j) g_traffic[j - 1] = g_traffic[j];
  --g_trafficCount;
  g_flightCount = 0;
  SendTraffic(i, g_trafficCount - i);
  return 1;
}

int Rename(const Line& l, int first) {
  const int i = FindTraffic(l.token[first]);
  if (i < 0) return Bad("traffic rename: no such aircraft");
  std::snprintf(g_traffic[i].name, sizeof g_traffic[i].name, "%s", l.token[first + 1]);
  SendTraffic(i, 1);
  return 1;
}

// Walks the container's interface the way the module does, so that the
// container can be checked without the module.
typedef void* (__cdecl* GetInterfaceFn)();
typedef int32_t(__stdcall* CountFn)(void*);
typedef void*(__stdcall* GetFn)(void*, int32_t);
typedef void*(__stdcall* SimFn)(void*);

int RecordTraffic(const Line&, int) {
  HMODULE m = GetModuleHandleA("acontain.dll");
  const uint8_t* linkage = m ? reinterpret_cast<const uint8_t*>(GetProcAddress(m, "Linkage")) : nullptr;
  if (!linkage) {
    Rec("traffic-probe no-container");
    return 1;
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
    std::snprintf(name, sizeof name, "%.127s", reinterpret_cast<const char*>(data + 0x165F));  // may have no end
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
  return 1;
}

const CommandRow kRows[] = {
    {"traffic add", "traffic add NAME LAT LON ALT [EXCLUDED] [id=N] [v3ba=X] [v534=X]", 4, 8, Add},
    {"traffic fault", "traffic fault null-object|null-table|null-entry|null-result|null-data|garbage-data", 1, 1, Fault},
    {"traffic add-deg", "traffic add-deg NAME LAT LON ALT_FT [EXCLUDED] [id=N] [v3ba=X] [v534=X]", 4, 8, AddDegrees},
    {"traffic move", "traffic move NAME LAT LON ALT", 4, 4, Move},
    {"traffic move-deg", "traffic move-deg NAME LAT LON ALT_FT", 4, 4, MoveDegrees},
    {"traffic clear", "traffic clear", 0, 0, Clear},
    {"traffic drift", "traffic drift on|off", 1, 1, Drift},
    {"traffic track", "traffic track NAME LAT LON ALT", 4, 4, Track},
    {"traffic track-deg", "traffic track-deg NAME LAT LON ALT_FT", 4, 4, TrackDegrees},
    {"traffic remove", "traffic remove NAME", 1, 1, Remove},
    {"traffic rename", "traffic rename NAME NEW", 2, 2, Rename},
    {"record-traffic", "record-traffic", 0, 0, RecordTraffic},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace

void ApplyTrafficTracks(int frame, int frames) {
  if (g_flightCount == 0) return;
  for (int i = 0; i < g_flightCount; ++i) {
    const TrafficFlight& f = g_flights[i];
    if (f.entry >= g_trafficCount) continue;
    const double share = frames > 0 ? static_cast<double>(frame) / frames : 1.0;
    g_traffic[f.entry].latitude = f.from[0] + (f.to[0] - f.from[0]) * share;
    g_traffic[f.entry].longitude = f.from[1] + (f.to[1] - f.from[1]) * share;
    g_traffic[f.entry].altitude = f.from[2] + (f.to[2] - f.from[2]) * share;
    SendTraffic(f.entry, 1);
  }
}

void EndTrafficTracks() { g_flightCount = 0; }

// Taxiing speed at 60 frames a second: every position changes in every
// frame, as in traffic that is all on the move.
const double kDriftRadians = 1e-8;

void DriftTraffic() {
  if (!g_drift || g_trafficCount == 0) return;
  for (int i = 0; i < g_trafficCount; ++i) g_traffic[i].latitude += kDriftRadians;
  SendAllTraffic();
}

void RecordTrafficFrame(int frame) {
  const int kShown = 8;
  char text[1024];
  int n = 0;
  text[0] = 0;
  for (int i = 0; i < g_trafficCount && i < kShown; ++i) {
    char a[32], b[32], c[32];
    FormatNumber(g_traffic[i].latitude, 9, a, sizeof a);
    FormatNumber(g_traffic[i].longitude, 9, b, sizeof b);
    FormatNumber(g_traffic[i].altitude, 3, c, sizeof c);
    n += std::snprintf(text + n, sizeof text - n, " %d=%s,%s,%s", g_traffic[i].id, a, b, c);
  }
  if (g_trafficCount > kShown) std::snprintf(text + n, sizeof text - n, " more=%d", g_trafficCount - kShown);
  Rec("traffic frame=%d count=%d%s", frame, g_trafficCount, text);
}

void LoadTrafficContainer(const char* exeDir) {
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\acontain.dll", exeDir);
  g_container = LoadLibraryA(path);
  if (!g_container) {
    Rec("acontain missing error=%lu", GetLastError());
    return;
  }
  g_setEntries = reinterpret_cast<SetTrafficEntriesFn>(
      reinterpret_cast<void*>(GetProcAddress(g_container, "SetTrafficEntries")));
  g_getCalls = reinterpret_cast<GetTrafficCallsFn>(reinterpret_cast<void*>(GetProcAddress(g_container, "GetTrafficCalls")));
  Rec("acontain %s", g_setEntries && g_getCalls && GetProcAddress(g_container, "Linkage") ? "loaded" : "incomplete");
  Capacity();
  SendAllTraffic();
}

void TrafficCalls(int* countCalls, int* getCalls) {
  *countCalls = *getCalls = 0;
  if (g_getCalls) g_getCalls(countCalls, getCalls);
}
