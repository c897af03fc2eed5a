// What the module costs per frame message, measured where it runs: the
// round trip of message 1126 (posted or sent, then the queue pumped empty),
// timed with QueryPerformanceCounter in three phases that take turns in
// short blocks: on the module's window thread; on a thread of the stand-in's
// own that no hook sees ("none"); and on one where nullhooks.dll has put the
// module's two hooks, which do nothing ("null-hooks"). Wine's message round
// trip switches between a fast and a slow state for seconds at a time;
// blocks of a few frames meet both states in every phase alike.
// In the cold mode ("cold on") 64 MB are touched before every timed frame of
// every phase, outside the timed interval, and the measuring build flushes
// before each timed step and its floor, as a simulator's rendering between
// two frames would leave the caches.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scenario.h"
#include "win32/measure/measured_steps.h"

namespace {

const UINT kFrameMessage = 1126;
const long kFramesLimit = 100000;
const long kBlockLimit = 1000;
const double kFrameAt60HzUs = 1e6 / 60.0;

enum Phase { kPhaseModule, kPhaseNullHooks, kPhaseNone, kPhaseCount };
const char* const kPhaseNames[kPhaseCount] = {"module", "null-hooks", "none"};
const char* const kStepNames[kMeasuredStepCount] = {"frame",          "traffic-step",  "traffic-list",
                                                    "surface-search", "traffic-floor", "surface-floor"};

// The cold mode's flush: every cache line of kColdBytes read. Written once
// when allocated, so that each page is memory of its own (not the shared
// page of zeros), then only read, so that the frame does not pay for
// writing back what the flush left dirty.
uint8_t* g_coldBytes = nullptr;
volatile uint32_t g_coldSink;
void FlushCaches() {
  if (g_coldBytes == nullptr) return;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kColdBytes; i += 64) sum += g_coldBytes[i];
  g_coldSink = sum;
}

double g_microsecondsPerTick = 0.0;

LONGLONG Ticks() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// The same pump on every thread, so that the phases differ in their hooks only.
void PumpQueue() {
  MSG m;
  for (int i = 0; i < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&m);
}

double TimedFrame(HWND target, bool send) {
  const LONGLONG start = Ticks();
  if (send)
    SendMessageA(target, kFrameMessage, 0, 0);
  else
    PostMessageA(target, kFrameMessage, 0, 0);
  PumpQueue();
  return static_cast<double>(Ticks() - start) * g_microsecondsPerTick;
}

// ---- a thread with a window of its own, with or without the null hooks ----
struct Worker {
  DWORD_PTR cpu;  // affinity mask: the same processor as the window thread
  HANDLE thread;
  HANDLE go;
  HANDLE done;
  bool nullHooks;
  char dllPath[MAX_PATH * 2];
  int refused;  // the null hooks' refused bits; -1: nullhooks.dll not loaded
  // One block: frames to run, where their times go (null: not kept).
  bool send;
  int frames;
  bool cold;
  double* out;
  int seen;  // 1126 seen by the window
  volatile LONG stop;
};

LRESULT CALLBACK WorkerWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kFrameMessage) {
    ++reinterpret_cast<Worker*>(GetWindowLongPtrA(w, GWLP_USERDATA))->seen;
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

const char kWorkerClass[] = "SvMeasureWindow";

DWORD WINAPI WorkerMain(void* arg) {
  Worker* w = static_cast<Worker*>(arg);
  SetThreadAffinityMask(GetCurrentThread(), w->cpu);
  HWND window = CreateWindowExA(0, kWorkerClass, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  HMODULE hooks = nullptr;
  if (w->nullHooks) {
    // Loaded here, so that its hooks sit on this thread.
    hooks = LoadLibraryA(w->dllPath);
    typedef int (*RefusedFn)();
    RefusedFn refused =
        hooks ? reinterpret_cast<RefusedFn>(reinterpret_cast<void*>(GetProcAddress(hooks, "NullHooksRefused")))
              : nullptr;
    w->refused = refused ? refused() : -1;
  }
  PumpQueue();
  SetEvent(w->done);
  for (;;) {
    WaitForSingleObject(w->go, INFINITE);
    if (w->stop) break;
    for (int i = 0; i < w->frames; ++i) {
      if (w->cold) FlushCaches();
      double us = TimedFrame(window, w->send);
      if (w->out) w->out[i] = us;
    }
    SetEvent(w->done);
  }
  if (hooks) FreeLibrary(hooks);
  DestroyWindow(window);
  return 0;
}

bool StartWorker(Worker* w, bool nullHooks, DWORD_PTR cpu) {
  std::memset(w, 0, sizeof *w);
  w->cpu = cpu;
  w->nullHooks = nullHooks;
  w->refused = -1;
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  char* slash = std::strrchr(exe, '\\');
  if (slash) *slash = 0;
  std::snprintf(w->dllPath, sizeof w->dllPath, "%s\\nullhooks.dll", exe);
  w->go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  w->done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  w->thread = CreateThread(nullptr, 0, WorkerMain, w, 0, nullptr);
  if (!w->thread) return false;
  WaitForSingleObject(w->done, INFINITE);
  return true;
}

void RunWorkerBlock(Worker* w, int frames, bool send, bool cold, double* out) {
  w->frames = frames;
  w->cold = cold;
  w->send = send;
  w->out = out;
  SetEvent(w->go);
  WaitForSingleObject(w->done, INFINITE);
}

void StopWorker(Worker* w) {
  if (w->thread) {
    w->stop = 1;
    SetEvent(w->go);
    WaitForSingleObject(w->thread, 10000);
    CloseHandle(w->thread);
  }
  if (w->go) CloseHandle(w->go);
  if (w->done) CloseHandle(w->done);
}

// The processor the calling thread runs on, as an affinity mask. All
// phases run there, one at a time: no phase gets a faster or idler one.
DWORD_PTR CurrentProcessorMask() {
  typedef DWORD(WINAPI * ProcessorFn)();
  ProcessorFn current = reinterpret_cast<ProcessorFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentProcessorNumber")));
  DWORD_PTR process = 0, system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  DWORD_PTR mask = current ? static_cast<DWORD_PTR>(1) << (current() % (8 * sizeof(DWORD_PTR))) : 0;
  if (!(mask & process)) mask = process & (~process + 1);  // the lowest allowed one
  return mask;
}

// ---- the module's phase, on the window thread ----
struct ModuleBlock {
  HWND target;
  bool send;
  double dt;
  bool cold;
  MeasuredSteps* steps;  // the measuring build's export, or null
  double* out;                 // frame times (null: not kept)
  double* stepOut[kMeasuredStepCount];
  int stepCount[kMeasuredStepCount];
};

void RunModuleBlock(ModuleBlock* b, int frames) {
  for (int i = 0; i < frames; ++i) {
    g_clockMs += b->dt * 1000.0;
    ResetLookups();
    const uint32_t before = b->steps ? b->steps->frames : 0;
    DriftTraffic();
    AdvanceTracker();
    if (b->cold) FlushCaches();
    g_inFrame = 1;
    double us = TimedFrame(b->target, b->send);
    g_inFrame = 0;
    // The floors and the flushes inside the frame are not the module's work.
    if (b->steps && b->steps->frames != before) us -= b->steps->extraMicroseconds;
    if (b->out) b->out[i] = us;
    if (!b->out || !b->steps || b->steps->frames == before) continue;
    for (int s = 0; s < kMeasuredStepCount; ++s)
      if (b->steps->calls[s] > 0) b->stepOut[s][b->stepCount[s]++] = b->steps->microseconds[s];
  }
  ResetLookups();
}

void RunPhaseBlock(int phase, int frames, double* out, ModuleBlock* module, Worker* workers, bool send) {
  if (phase == kPhaseModule) {
    module->out = out;
    RunModuleBlock(module, frames);
  } else {
    RunWorkerBlock(&workers[phase == kPhaseNullHooks ? 0 : 1], frames, send, module->cold, out);
  }
}

// ---- figures ----
struct Figures {
  double median;
  double p99;
};

// Sorts the samples in place; nan for none.
Figures Quantiles(double* v, int n) {
  if (n <= 0) return {__builtin_nan(""), __builtin_nan("")};
  std::sort(v, v + n);
  double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  int rank = (99 * n + 99) / 100;  // nearest rank: ceil(0.99 n)
  return {median, v[rank - 1]};
}

// Appends " key=value" to a line.
void Append(char* line, int size, const char* key, double v, int decimals) {
  char number[48];
  FormatNumber(v, decimals, number, sizeof number);
  size_t n = std::strlen(line);
  std::snprintf(line + n, size - n, " %s=%s", key, number);
}

void AppendFigures(char* line, int size, const char* name, Figures f) {
  char key[64];
  std::snprintf(key, sizeof key, "%s-median-us", name);
  Append(line, size, key, f.median, 1);
  std::snprintf(key, sizeof key, "%s-p99-us", name);
  Append(line, size, key, f.p99, 1);
}

struct Request {
  long frames;
  long block;
  double dt;
  HWND target;
  bool send;
  bool cold;
  const char* label;
  bool samples;  // record every frame's time of the module and the empty hooks
};

// The words after N: block B, dt S, to main|child, via post|send, label NAME,
// samples on|off.
bool ParseRequest(const Line& l, int first, Request* r) {
  if (!ParseInt(l.token[first], &r->frames) || r->frames < 1 || r->frames > kFramesLimit) return false;
  r->block = 10;
  r->dt = 1.0 / 60.0;
  r->target = g_options.frameToMain ? g_mainWindow : g_childWindow;
  r->send = false;
  r->cold = false;
  r->label = "measure";
  r->samples = false;
  for (int i = first + 1; i < l.count; i += 2) {
    if (i + 1 >= l.count) return false;
    if (Is(l, i, "block")) {
      if (!ParseInt(l.token[i + 1], &r->block) || r->block < 1 || r->block > kBlockLimit) return false;
    } else if (Is(l, i, "dt")) {
      if (!ParseDouble(l.token[i + 1], &r->dt) || !(r->dt >= 0.0)) return false;
    } else if (Is(l, i, "to")) {
      if (!(r->target = TargetFrom(l, i, nullptr))) return false;
    } else if (Is(l, i, "via")) {
      if (!Is(l, i + 1, "post") && !Is(l, i + 1, "send")) return false;
      r->send = Is(l, i + 1, "send");
    } else if (Is(l, i, "cold")) {
      if (!Is(l, i + 1, "on") && !Is(l, i + 1, "off")) return false;
      r->cold = Is(l, i + 1, "on");
    } else if (Is(l, i, "label")) {
      r->label = l.token[i + 1];
    } else if (Is(l, i, "samples")) {
      if (!Is(l, i + 1, "on") && !Is(l, i + 1, "off")) return false;
      r->samples = Is(l, i + 1, "on");
    } else {
      return false;
    }
  }
  return true;
}

int MeasureFrames(const Line& l, int first) {
  Request r;
  if (!ParseRequest(l, first, &r)) return 0;
  if (g_microsecondsPerTick == 0.0) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    g_microsecondsPerTick = 1e6 / static_cast<double>(f.QuadPart);
  }
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WorkerWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWorkerClass;
    registered = RegisterClassA(&wc) != 0;
  }
  const int n = static_cast<int>(r.frames);
  const int slots = kPhaseCount + kMeasuredStepCount;
  double* memory = static_cast<double*>(
      VirtualAlloc(nullptr, sizeof(double) * n * slots, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!memory) return Bad("measure-frames: out of memory");
  if (r.cold && g_coldBytes == nullptr) {
    g_coldBytes = static_cast<uint8_t*>(VirtualAlloc(nullptr, kColdBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (g_coldBytes != nullptr)
      for (uint32_t i = 0; i < kColdBytes; i += 64) g_coldBytes[i] = static_cast<uint8_t>(i >> 6);
  }
  if (r.cold && g_coldBytes == nullptr) {
    VirtualFree(memory, 0, MEM_RELEASE);
    return Bad("measure-frames: out of memory");
  }
  double* samples[kPhaseCount];
  for (int p = 0; p < kPhaseCount; ++p) samples[p] = memory + p * n;

  const DWORD_PTR cpu = CurrentProcessorMask();
  const DWORD_PTR previousCpus = SetThreadAffinityMask(GetCurrentThread(), cpu);
  Worker workers[2] = {};  // the null hooks' thread, the thread without hooks
  const bool started = StartWorker(&workers[0], true, cpu) && StartWorker(&workers[1], false, cpu);
  if (!started || workers[0].refused < 0) {
    StopWorker(&workers[0]);
    StopWorker(&workers[1]);
    if (previousCpus) SetThreadAffinityMask(GetCurrentThread(), previousCpus);
    VirtualFree(memory, 0, MEM_RELEASE);
    return Bad(started ? "measure-frames: nullhooks.dll not loaded" : "measure-frames: no thread");
  }

  ModuleBlock module = {};
  module.target = r.target;
  module.send = r.send;
  module.dt = r.dt;
  module.cold = r.cold;
  module.steps = g_module ? reinterpret_cast<MeasuredSteps*>(GetProcAddress(g_module, "MeasuredSteps")) : nullptr;
  if (module.steps) module.steps->cold = r.cold ? 1 : 0;
  const uint32_t mismatchesBefore = module.steps ? module.steps->floorMismatches : 0;
  const uint32_t floorRunsBefore = module.steps ? module.steps->floorRuns : 0;
  for (int s = 0; s < kMeasuredStepCount; ++s) module.stepOut[s] = memory + (kPhaseCount + s) * n;
  g_frameMessagesSeen = 0;

  // A first round that is not kept warms every phase up; then the blocks
  // take turns, each round starting with the next phase.
  for (int phase = 0; phase < kPhaseCount; ++phase)
    RunPhaseBlock(phase, static_cast<int>(r.block), nullptr, &module, workers, r.send);
  g_frameMessagesSeen = 0;
  workers[0].seen = workers[1].seen = 0;
  for (int round = 0, kept = 0; kept < n; ++round) {
    const int frames = std::min(static_cast<int>(r.block), n - kept);
    for (int k = 0; k < kPhaseCount; ++k) {
      const int phase = (round + k) % kPhaseCount;
      RunPhaseBlock(phase, frames, samples[phase] + kept, &module, workers, r.send);
    }
    kept += frames;
  }
  const int refused = workers[0].refused;
  const int seenNull = workers[0].seen, seenNone = workers[1].seen;
  StopWorker(&workers[0]);
  StopWorker(&workers[1]);
  if (previousCpus) SetThreadAffinityMask(GetCurrentThread(), previousCpus);

  // The frames in pairs, recorded before the quantiles sort them: sample i
  // of both phases is the same slot of the same round, for statistics of the
  // per-frame difference.
  char line[1024];
  size_t len = 0;
  const int kPerLine = 50;
  for (int p = 0; r.samples && p <= kPhaseNullHooks; ++p) {
    for (int from = 0; from < n; from += kPerLine) {
      std::snprintf(line, sizeof line, "frame-samples label=%s phase=%s first=%d us=", r.label, kPhaseNames[p], from);
      for (int i = from; i < n && i < from + kPerLine; ++i) {
        len = std::strlen(line);
        std::snprintf(line + len, sizeof line - len, "%s%.1f", i > from ? "," : "", samples[p][i]);
      }
      Rec("%s", line);
    }
  }

  Figures f[kPhaseCount];
  for (int p = 0; p < kPhaseCount; ++p) f[p] = Quantiles(samples[p], n);
  std::snprintf(line, sizeof line,
                "frame-cost label=%s frames=%d block=%ld via=%s to=%s mode=%s module=%s null-hooks=%s", r.label, n,
                r.block, r.send ? "send" : "post", WindowName(r.target), r.cold ? "cold" : "warm",
                g_module ? "loaded" : "absent", refused == 0 ? "ok" : "refused");
  Append(line, sizeof line, "dt", r.dt, 6);
  len = std::strlen(line);
  std::snprintf(line + len, sizeof line - len, " passed=%d,%d,%d", g_frameMessagesSeen, seenNull, seenNone);
  for (int p = 0; p < kPhaseCount; ++p) AppendFigures(line, sizeof line, kPhaseNames[p], f[p]);
  const Figures own = {f[kPhaseModule].median - f[kPhaseNullHooks].median,
                       f[kPhaseModule].p99 - f[kPhaseNullHooks].p99};
  AppendFigures(line, sizeof line, "own", own);
  Append(line, sizeof line, "own-frame-pct", own.median / kFrameAt60HzUs * 100.0, 3);
  Rec("%s", line);
  if (module.steps) {
    module.steps->cold = 0;
    std::snprintf(line, sizeof line, "frame-steps label=%s mode=%s", r.label, r.cold ? "cold" : "warm");
    Figures steps[kMeasuredStepCount];
    for (int s = 0; s < kMeasuredStepCount; ++s) {
      len = std::strlen(line);
      std::snprintf(line + len, sizeof line - len, " %s-frames=%d", kStepNames[s], module.stepCount[s]);
      steps[s] = Quantiles(module.stepOut[s], module.stepCount[s]);
      AppendFigures(line, sizeof line, kStepNames[s], steps[s]);
    }
    // Each step beside its floor: the ratio of the medians.
    Append(line, sizeof line, "traffic-ratio", steps[kStepTrafficTrack].median / steps[kStepTrafficFloor].median, 2);
    Append(line, sizeof line, "surface-ratio", steps[kStepSurfaceSearch].median / steps[kStepSurfaceFloor].median, 2);
    len = std::strlen(line);
    std::snprintf(line + len, sizeof line - len, " floor-runs=%u floor-mismatches=%u",
                  static_cast<unsigned>(module.steps->floorRuns - floorRunsBefore),
                  static_cast<unsigned>(module.steps->floorMismatches - mismatchesBefore));
    Rec("%s", line);
  }
  VirtualFree(memory, 0, MEM_RELEASE);
  return 1;
}

const CommandRow kRows[] = {
    {"measure-frames",
     "measure-frames N [block B] [dt S] [to main|child] [via post|send] [cold on|off] [label NAME] [samples on|off]", 1, 15,
     MeasureFrames},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
