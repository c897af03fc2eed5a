// The frame message's round trip in real time: frames timed with
// QueryPerformanceCounter into phases (with the module, without it, with
// a DLL that only installs the same two hooks), each phase's median and
// 99th percentile, and the module's own share. Wine's message round trip
// switches between a fast and a slow state for seconds at a time, so a
// scenario interleaves the phases in a repeat and compares within one run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenario.h"

namespace {

const UINT kFrameMessage = 1126;
const int kMaxPhases = 8;
const long kMaxTimedFrames = 1000000;  // per phase

// Plain arrays on the process heap: the stand-in's image must stay below
// its fixed host words (see CMakeLists.txt), so no containers here.
struct Phase {
  char name[32];
  double* microseconds;
  long count;
  long capacity;
};
Phase g_phases[kMaxPhases];
int g_phaseCount;
HMODULE g_hooksOnly;

Phase* PhaseNamed(const char* name) {
  for (int i = 0; i < g_phaseCount; ++i)
    if (std::strcmp(g_phases[i].name, name) == 0) return &g_phases[i];
  if (g_phaseCount >= kMaxPhases || std::strlen(name) >= sizeof g_phases[0].name) return nullptr;
  Phase* p = &g_phases[g_phaseCount++];
  std::snprintf(p->name, sizeof p->name, "%s", name);
  return p;
}

bool Add(Phase* p, double value) {
  if (p->count == p->capacity) {
    const long capacity = p->capacity ? 2 * p->capacity : 1024;
    HANDLE heap = GetProcessHeap();
    void* grown = p->microseconds ? HeapReAlloc(heap, 0, p->microseconds, capacity * sizeof(double))
                                  : HeapAlloc(heap, 0, capacity * sizeof(double));
    if (!grown) return false;
    p->microseconds = static_cast<double*>(grown);
    p->capacity = capacity;
  }
  p->microseconds[p->count++] = value;
  return true;
}

int ByValue(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

double Elapsed(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  static LARGE_INTEGER frequency;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// The value below which the given share of the sorted samples lie.
double Quantile(const double* sorted, long n, double share) {
  if (n == 0) return 0.0;
  long i = static_cast<long>(share * static_cast<double>(n - 1) + 0.5);
  return sorted[i < n ? i : n - 1];
}

// timing frames PHASE N [dt S]: N frames as `frames` posts them, each timed
// from the post until the queue is empty again.
int TimedFrames(const Line& l, int first) {
  long n;
  double dt = 0.1;
  if (!ParseInt(l.token[first + 1], &n) || n < 0 || n > kMaxTimedFrames) return 0;
  if (l.count > first + 2) {
    if (l.count != first + 4 || !Is(l, first + 2, "dt") || !ParseDouble(l.token[first + 3], &dt)) return 0;
  }
  Phase* phase = PhaseNamed(l.token[first]);
  if (!phase) return Bad("too many timing phases or too long a name");
  if (phase->count + n > kMaxTimedFrames) return Bad("too many timed frames in the phase");
  HWND target = g_options.frameToMain ? g_mainWindow : g_childWindow;
  for (long i = 0; i < n; ++i) {
    g_clockMs += dt * 1000.0;
    ResetLookups();
    g_inFrame = 1;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    PostMessageA(target, kFrameMessage, 0, 0);
    PumpMessages();
    QueryPerformanceCounter(&end);
    g_inFrame = 0;
    if (!Add(phase, Elapsed(start, end))) return Bad("out of memory for the timed frames");
  }
  ResetLookups();
  return 1;
}

int Hooks(const Line& l, int first) {
  if (Is(l, first, "load")) {
    if (g_hooksOnly) return Bad("hooks-only DLL already loaded");
    char path[MAX_PATH * 2];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = std::strrchr(path, '\\');
    std::snprintf(slash ? slash + 1 : path, MAX_PATH, "hooks_only.dll");
    g_hooksOnly = LoadLibraryA(path);
    if (g_hooksOnly)
      Rec("timing hooks loaded");
    else
      Rec("timing hooks missing error=%lu", GetLastError());
    return 1;
  }
  if (Is(l, first, "unload")) {
    if (g_hooksOnly) FreeLibrary(g_hooksOnly);
    g_hooksOnly = nullptr;
    Rec("timing hooks unloaded");
    return 1;
  }
  return 0;
}

// timing module-file PATH: the next loads take the module from PATH
// (relative to the root folder), so that one run can time two builds of
// it side by side.
int ModuleFile(const Line& l, int first) {
  if (g_module) return Bad("the module is loaded");
  std::snprintf(g_options.moduleFile, sizeof g_options.moduleFile, "%s", l.token[first]);
  Rec("timing module-file %s", g_options.moduleFile);
  return 1;
}

// One line per phase, then the module's share: the "module" phase minus
// the "hooks" phase, when both were timed. The phases start afresh after.
int Report(const Line&, int) {
  double moduleMedian = 0, module99 = 0, hooksMedian = 0, hooks99 = 0;
  int haveModule = 0, haveHooks = 0;
  for (int i = 0; i < g_phaseCount; ++i) {
    Phase& p = g_phases[i];
    // Sorted in place: the order of the samples is not kept.
    std::qsort(p.microseconds, static_cast<size_t>(p.count), sizeof(double), ByValue);
    const double median = Quantile(p.microseconds, p.count, 0.5), p99 = Quantile(p.microseconds, p.count, 0.99);
    Rec("timing phase=%s frames=%ld median_us=%.1f p99_us=%.1f", p.name, p.count, median, p99);
    if (std::strcmp(p.name, "module") == 0) {
      moduleMedian = median;
      module99 = p99;
      haveModule = 1;
    } else if (std::strcmp(p.name, "hooks") == 0) {
      hooksMedian = median;
      hooks99 = p99;
      haveHooks = 1;
    }
  }
  if (haveModule && haveHooks) {
    // Of a 60 Hz frame (16667 us).
    Rec("timing module-share median_us=%.1f p99_us=%.1f median_frame_percent=%.2f", moduleMedian - hooksMedian,
        module99 - hooks99, (moduleMedian - hooksMedian) / 166.67);
  }
  // A scenario may time another part afresh.
  for (int i = 0; i < g_phaseCount; ++i) g_phases[i].count = 0;
  g_phaseCount = 0;
  return 1;
}

const CommandRow kRows[] = {
    {"timing frames", "timing frames PHASE N [dt S]", 2, 4, TimedFrames},
    {"timing hooks", "timing hooks load|unload", 1, 1, Hooks},
    {"timing module-file", "timing module-file PATH", 1, 1, ModuleFile},
    {"timing report", "timing report", 0, 0, Report},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
