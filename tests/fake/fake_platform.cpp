#include "fake/fake_platform.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Region {
  HostAddress base;
  std::vector<uint8_t> bytes;
  int readable;
};

struct FakeState {
  std::vector<Region> regions;
  HostAddress nextBase = 0x10000000u;
  std::map<HostAddress, FakeHostBody> functions;
  std::map<HostAddress, std::function<void(HostVar*)>> lookups;
  std::map<HostAddress, int> callCounts;
  std::map<std::string, HostAddress> exports;
  uint32_t timeMs = 0;
  int shift = 0, control = 0, alt = 0;
  int cursorX = 0, cursorY = 0, clientX = 0, clientY = 0;
  int clientW = 0, clientH = 0;
  std::map<WindowHandle, std::string> classes;
  WindowHandle captured = 0;
  std::map<std::string, std::string> registry;
  std::vector<std::string> registryLog;
  int failWrites = 0;
  int hostWrites = 0;
  std::vector<std::string> dialogLog;
  std::string presetFileAnswer;
  int failedReads = 0;  // HostRead of memory that is not there or not readable
};

FakeState& State() {
  static FakeState state;
  return state;
}

Region* RegionAt(HostAddress address, uint32_t size) {
  for (Region& r : State().regions) {
    uint64_t end = static_cast<uint64_t>(r.base) + r.bytes.size();
    if (address >= r.base && static_cast<uint64_t>(address) + size <= end) return &r;
  }
  return nullptr;
}

std::string RegistryKey(const char* keyPath, const char* name) {
  std::string k = std::string(keyPath) + "\\" + name;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

uint32_t Call(HostAddress function, const uint32_t* args, int argc) {
  FakeState& s = State();
  s.callCounts[function]++;
  auto it = s.functions.find(function);
  if (it == s.functions.end()) return 0;
  return it->second(args, argc);
}

}  // namespace

void FakeReset() { State() = FakeState(); }

void FakeHostMap(HostAddress base, uint32_t size) {
  Region r;
  r.base = base;
  r.bytes.assign(size, 0);
  r.readable = 1;
  State().regions.push_back(r);
}

HostAddress FakeHostAlloc(uint32_t size) {
  FakeState& s = State();
  HostAddress base = s.nextBase;
  // A gap after each region keeps overruns from landing in the next one.
  s.nextBase += (size + 0x1000u + 0xFFFu) & ~0xFFFu;
  FakeHostMap(base, size);
  return base;
}

void FakeHostSetReadable(HostAddress base, int readable) {
  for (Region& r : State().regions)
    if (r.base == base) r.readable = readable;
}

uint8_t* FakeHostBytes(HostAddress address, uint32_t size) {
  Region* r = RegionAt(address, size);
  return r ? r->bytes.data() + (address - r->base) : nullptr;
}

HostAddress FakeHostString(const char* text) {
  uint32_t n = static_cast<uint32_t>(std::strlen(text)) + 1;
  HostAddress a = FakeHostAlloc(n);
  std::memcpy(FakeHostBytes(a, n), text, n);
  return a;
}

HostAddress FakeHostFunction(FakeHostBody body) {
  HostAddress a = FakeHostAlloc(16);
  State().functions[a] = body;
  return a;
}

HostAddress FakeHostLookupFunction(std::function<void(HostVar*)> body) {
  HostAddress a = FakeHostAlloc(16);
  State().lookups[a] = body;
  return a;
}

int FakeHostCallCount(HostAddress function) {
  auto it = State().callCounts.find(function);
  return it == State().callCounts.end() ? 0 : it->second;
}

void FakeSetModuleExport(const char* module, const char* exportName, HostAddress address) {
  State().exports[RegistryKey(module, exportName)] = address;
}

void FakeSetTimeMs(uint32_t ms) { State().timeMs = ms; }
void FakeSetModifiers(int shift, int control, int alt) {
  State().shift = shift;
  State().control = control;
  State().alt = alt;
}
void FakeSetCursor(int x, int y) {
  State().cursorX = x;
  State().cursorY = y;
}
void FakeSetClientCursor(int x, int y) {
  State().clientX = x;
  State().clientY = y;
}
void FakeSetClientSize(int w, int h) {
  State().clientW = w;
  State().clientH = h;
}
void FakeSetWindowClass(WindowHandle window, const char* className) { State().classes[window] = className; }
WindowHandle FakeCapturedWindow() { return State().captured; }

void FakeRegistrySet(const char* keyPath, const char* name, const char* text) {
  State().registry[RegistryKey(keyPath, name)] = text;
}
int FakeRegistryGet(const char* keyPath, const char* name, std::string* text) {
  auto it = State().registry.find(RegistryKey(keyPath, name));
  if (it == State().registry.end()) return 0;
  if (text) *text = it->second;
  return 1;
}
const std::vector<std::string>& FakeDialogLog() { return State().dialogLog; }
void FakeSetPresetFileAnswer(const char* path) { State().presetFileAnswer = path ? path : ""; }
const std::vector<std::string>& FakeRegistryLog() { return State().registryLog; }
int FakeHostWriteCount() { return State().hostWrites; }
int FakeRegistryCount() { return static_cast<int>(State().registry.size()); }
void FakeRegistryFailWrites(int fail) { State().failWrites = fail; }

// ---- The seam, as portable code sees it ----

uint32_t PlatformTimeMs() { return State().timeMs; }
int PlatformShiftDown() { return State().shift; }
int PlatformControlDown() { return State().control; }
int PlatformAltDown() { return State().alt; }

int PlatformCursorPos(int* x, int* y) {
  *x = State().cursorX;
  *y = State().cursorY;
  return 1;
}
int PlatformCursorInClient(WindowHandle, int* x, int* y) {
  *x = State().clientX;
  *y = State().clientY;
  return 1;
}
int PlatformClientSize(WindowHandle, int* w, int* h) {
  *w = State().clientW;
  *h = State().clientH;
  return 1;
}
int PlatformWindowClass(WindowHandle window, char* buf, int size) {
  if (size <= 0) return 0;
  buf[0] = 0;
  auto it = State().classes.find(window);
  if (it == State().classes.end()) return 0;
  std::snprintf(buf, static_cast<size_t>(size), "%s", it->second.c_str());
  return 1;
}
void PlatformCaptureMouse(WindowHandle window) { State().captured = window; }
void PlatformReleaseMouse() { State().captured = 0; }

int HostIsReadable(HostAddress address, uint32_t size) {
  Region* r = RegionAt(address, size);
  return r && r->readable;
}
int HostRead(HostAddress address, void* out, uint32_t size) {
  Region* r = RegionAt(address, size);
  if (!r || !r->readable) {
    ++State().failedReads;
    std::memset(out, 0, size);
    return 0;
  }
  std::memcpy(out, r->bytes.data() + (address - r->base), size);
  return 1;
}
int HostWrite(HostAddress address, const void* in, uint32_t size) {
  ++State().hostWrites;
  Region* r = RegionAt(address, size);
  if (!r) return 0;
  std::memcpy(r->bytes.data() + (address - r->base), in, size);
  return 1;
}
uint32_t HostReadU32(HostAddress address) {
  uint32_t v = 0;
  HostRead(address, &v, 4);
  return v;
}

uint32_t HostCall0(HostAddress function) { return Call(function, nullptr, 0); }
uint32_t HostCall1(HostAddress function, uint32_t a) {
  uint32_t args[1] = {a};
  return Call(function, args, 1);
}
uint32_t HostCall2(HostAddress function, uint32_t a, uint32_t b) {
  uint32_t args[2] = {a, b};
  return Call(function, args, 2);
}
void HostCallLookup(HostAddress function, HostVar* var) {
  FakeState& s = State();
  s.callCounts[function]++;
  auto it = s.lookups.find(function);
  if (it != s.lookups.end()) it->second(var);
}

HostAddress HostModuleExport(const char* moduleName, const char* exportName) {
  auto it = State().exports.find(RegistryKey(moduleName, exportName));
  return it == State().exports.end() ? 0 : it->second;
}

int RegistryRead(RegistryRequest* request) {
  State().registryLog.push_back(std::string("read ") + request->valueName);
  auto it = State().registry.find(RegistryKey(request->keyPath, request->valueName));
  if (it == State().registry.end() || it->second.size() > 255) return 0;
  std::snprintf(request->text, sizeof request->text, "%s", it->second.c_str());
  return 1;
}
int RegistryWrite(const RegistryRequest* request) {
  State().registryLog.push_back(std::string("write ") + request->valueName);
  if (State().failWrites) return 0;
  State().registry[RegistryKey(request->keyPath, request->valueName)] = request->text;
  return 1;
}

// Dialogs: the fake records that one was asked for and answers as told.
void PlatformShowSetupDialog(WindowHandle owner) {
  State().dialogLog.push_back("setup " + std::to_string(owner));
}

int PlatformPresetFileDialog(WindowHandle owner, int save, const char* initialFolder, char* path, int pathSize) {
  State().dialogLog.push_back(std::string(save ? "save " : "open ") + std::to_string(owner) + " " + initialFolder);
  if (State().presetFileAnswer.empty() || pathSize <= 0) return 0;
  std::snprintf(path, static_cast<size_t>(pathSize), "%s", State().presetFileAnswer.c_str());
  return 1;
}

// Reads the DLL would have made of memory it did not probe (there they
// would take the host down).
int FakeHostFailedReads() { return State().failedReads; }
