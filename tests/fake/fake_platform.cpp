#include "fake/fake_platform.h"

#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

#include "sound/effect_sound_set.h"

namespace {

struct Region {
  HostAddress base;
  std::vector<uint8_t> bytes;
  int readable;
  int function;  // 1 + index of the body called at base, 0: none
  int lookup;    // 1 + index of the lookup body called at base, 0: none
};

// Which region covers each 4 kB page of the address space: 0 none, 1 +
// region index when only one region touches the page, kSharedPage when
// several do (then they are searched in order). Leaves of 1024 pages are
// made when a region first touches them.
const uint32_t kPageShift = 12;
const uint32_t kLeafPages = 1024;
const int32_t kSharedPage = -1;

struct FakeState {
  std::vector<Region> regions;
  std::vector<std::vector<int32_t>> pages = std::vector<std::vector<int32_t>>((1u << (32 - kPageShift)) / kLeafPages);
  HostAddress nextBase = 0x10000000u;
  std::vector<FakeHostBody> functions;
  std::vector<std::function<void(HostVar*)>> lookups;
  std::vector<int> functionCalls, lookupCalls;
  std::map<HostAddress, int> callCounts;  // calls of addresses that are no function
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
  uint32_t lastPage = 0xFFFFFFFFu;  // the page last looked up that one region covers alone
  int32_t lastEntry = 0;
  uint64_t watchLo = 0, watchHi = 0;
  int watchedReads = 0;
  int prefetching = 0;  // HostPrefetchHelps' answer
  int prefetches = 0;
};

// At namespace scope rather than a function's static: every memory access
// of the module goes through it, and a guarded static costs a check each time.
FakeState g_state;
inline FakeState& State() { return g_state; }

int Contains(const Region& r, HostAddress address, uint32_t size) {
  const uint64_t end = static_cast<uint64_t>(r.base) + r.bytes.size();
  return address >= r.base && static_cast<uint64_t>(address) + size <= end;
}

Region* SearchRegions(HostAddress address, uint32_t size) {
  for (Region& r : State().regions)
    if (Contains(r, address, size)) return &r;
  return nullptr;
}

// Constant time: only the regions touching the address's page can hold it.
Region* RegionAt(HostAddress address, uint32_t size) {
  FakeState& s = State();
  // An empty read at a region's very end may lie on a page it does not touch.
  if (size == 0) return SearchRegions(address, size);
  const uint32_t page = address >> kPageShift;
  int32_t entry = s.lastEntry;
  if (page != s.lastPage) {
    const std::vector<int32_t>& leaf = s.pages[page / kLeafPages];
    entry = leaf.empty() ? 0 : leaf[page % kLeafPages];
    if (entry == 0) return nullptr;
    if (entry == kSharedPage) return SearchRegions(address, size);
    s.lastPage = page;
    s.lastEntry = entry;
  }
  Region& r = s.regions[static_cast<size_t>(entry - 1)];
  return Contains(r, address, size) ? &r : nullptr;
}

void IndexRegion(size_t index) {
  FakeState& s = State();
  const Region& r = s.regions[index];
  const uint64_t last = static_cast<uint64_t>(r.base) + (r.bytes.empty() ? 0 : r.bytes.size() - 1);
  const uint64_t lastPage = (last > 0xFFFFFFFFull ? 0xFFFFFFFFull : last) >> kPageShift;
  for (uint64_t page = r.base >> kPageShift; page <= lastPage; ++page) {
    std::vector<int32_t>& leaf = s.pages[page / kLeafPages];
    if (leaf.empty()) leaf.assign(kLeafPages, 0);
    int32_t& entry = leaf[page % kLeafPages];
    entry = entry == 0 ? static_cast<int32_t>(index + 1) : kSharedPage;
  }
  s.lastPage = 0xFFFFFFFFu;
}

// The function or lookup body whose address this is, or null.
const Region* FunctionRegion(HostAddress function) {
  const Region* r = RegionAt(function, 1);
  return r && r->base == function ? r : nullptr;
}

std::string RegistryKey(const char* keyPath, const char* name) {
  std::string k = std::string(keyPath) + "\\" + name;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

uint32_t Call(HostAddress function, const uint32_t* args, int argc) {
  FakeState& s = State();
  const Region* r = FunctionRegion(function);
  if (r == nullptr || r->function == 0) {
    s.callCounts[function]++;
    return 0;
  }
  const size_t i = static_cast<size_t>(r->function - 1);
  ++s.functionCalls[i];
  return s.functions[i](args, argc);
}

}  // namespace

void FakeInputReset();
void ResetFakeSound();

void FakeReset() {
  State() = FakeState();
  FakeInputReset();
  ResetFakeSound();
}

void FakeHostMap(HostAddress base, uint32_t size) {
  Region r;
  r.base = base;
  r.bytes.assign(size, 0);
  r.readable = 1;
  r.function = 0;
  r.lookup = 0;
  State().regions.push_back(r);
  IndexRegion(State().regions.size() - 1);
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
  FakeState& s = State();
  HostAddress a = FakeHostAlloc(16);
  s.functions.push_back(body);
  s.functionCalls.push_back(0);
  s.regions.back().function = static_cast<int>(s.functions.size());
  return a;
}

HostAddress FakeHostLookupFunction(std::function<void(HostVar*)> body) {
  FakeState& s = State();
  HostAddress a = FakeHostAlloc(16);
  s.lookups.push_back(body);
  s.lookupCalls.push_back(0);
  s.regions.back().lookup = static_cast<int>(s.lookups.size());
  return a;
}

int FakeHostCallCount(HostAddress function) {
  const FakeState& s = State();
  const Region* r = FunctionRegion(function);
  int calls = 0;
  if (r && r->function) calls += s.functionCalls[static_cast<size_t>(r->function - 1)];
  if (r && r->lookup) calls += s.lookupCalls[static_cast<size_t>(r->lookup - 1)];
  auto it = s.callCounts.find(function);
  return calls + (it == s.callCounts.end() ? 0 : it->second);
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
// Reads the DLL would have made of memory it did not probe (there they
// would take the host down).
int FakeHostFailedReads() { return State().failedReads; }

void FakeHostWatchReads(HostAddress address, uint32_t size) {
  State().watchLo = address;
  State().watchHi = static_cast<uint64_t>(address) + size;
  State().watchedReads = 0;
}
int FakeHostWatchedReads() { return State().watchedReads; }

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
int HostReadableExtent(HostAddress address, uint64_t* lo, uint64_t* hi) {
  // Only a page that one region touches alone: every range inside it then
  // finds that region, as HostIsReadable looks it up.
  const FakeState& s = State();
  const uint32_t page = address >> kPageShift;
  const std::vector<int32_t>& leaf = s.pages[page / kLeafPages];
  const int32_t entry = leaf.empty() ? 0 : leaf[page % kLeafPages];
  if (entry <= 0) return 0;
  const Region& r = s.regions[static_cast<size_t>(entry - 1)];
  if (!r.readable || !Contains(r, address, 1)) return 0;
  const uint64_t pageLo = static_cast<uint64_t>(page) << kPageShift;
  const uint64_t end = static_cast<uint64_t>(r.base) + r.bytes.size();
  *lo = r.base > pageLo ? r.base : pageLo;
  *hi = end < pageLo + (1u << kPageShift) ? end : pageLo + (1u << kPageShift);
  return 1;
}
namespace {
// The bytes of one read, or null (counted) when they are not all mapped and readable.
inline const uint8_t* ReadBytes(HostAddress address, uint32_t size) {
  FakeState& s = State();
  if (address < s.watchHi && static_cast<uint64_t>(address) + size > s.watchLo) ++s.watchedReads;
  Region* r = RegionAt(address, size);
  if (!r || !r->readable) {
    ++s.failedReads;
    return nullptr;
  }
  return r->bytes.data() + (address - r->base);
}
}  // namespace

int HostRead(HostAddress address, void* out, uint32_t size) {
  const uint8_t* bytes = ReadBytes(address, size);
  if (bytes == nullptr) {
    std::memset(out, 0, size);
    return 0;
  }
  std::memcpy(out, bytes, size);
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
  if (const uint8_t* bytes = ReadBytes(address, sizeof v)) std::memcpy(&v, bytes, sizeof v);
  return v;
}
void HostPrefetch(HostAddress) { ++State().prefetches; }
int HostPrefetchHelps() { return State().prefetching; }
void FakeHostSetPrefetching(int on) { State().prefetching = on; }
int FakeHostPrefetches() { return State().prefetches; }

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
  const Region* r = FunctionRegion(function);
  if (r == nullptr || r->lookup == 0) {
    s.callCounts[function]++;
    return;
  }
  const size_t i = static_cast<size_t>(r->lookup - 1);
  ++s.lookupCalls[i];
  s.lookups[i](var);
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

// ---- Input: key file replacement, posted messages, joystick devices ----

namespace {

struct FakeInputState {
  int replaceFails = 0;
  std::vector<FakePostedMessage> posted;
  int32_t openResult = 0;
  int attached = 0;
  int open = 0;
  int opened = 0;
  FakeJoystick devices[4];
};

FakeInputState& InputState() {
  static FakeInputState state;
  return state;
}

int32_t NextScripted(std::deque<int32_t>& script, int32_t otherwise) {
  if (script.empty()) return otherwise;
  int32_t r = script.front();
  script.pop_front();
  return r;
}

FakeJoystick* OpenDevice(int slot) {
  FakeInputState& s = InputState();
  if (!s.open || slot < 0 || slot >= s.opened) return nullptr;
  return &s.devices[slot];
}

}  // namespace

void FakeInputReset() { InputState() = FakeInputState(); }

void FakeSetReplaceFileFails(int fail) { InputState().replaceFails = fail; }
const std::vector<FakePostedMessage>& FakePostedMessages() { return InputState().posted; }

void FakeSetJoysticks(int attached, int32_t openResult) {
  InputState().attached = attached;
  InputState().openResult = openResult;
}
FakeJoystick* FakeJoystickDevice(int slot) { return slot >= 0 && slot < 4 ? &InputState().devices[slot] : nullptr; }
int FakeJoysticksOpen() { return InputState().open; }

int PlatformReplaceFile(const char* source, const char* target) {
  if (InputState().replaceFails) return 0;
  // Like MoveFileEx with MOVEFILE_REPLACE_EXISTING, also where the C
  // library's rename does not replace.
  if (std::rename(source, target) == 0) return 1;
  std::remove(target);
  return std::rename(source, target) == 0;
}

void PlatformPostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  InputState().posted.push_back(FakePostedMessage{window, message, wParam, lParam});
}

int32_t PlatformOpenJoysticks(int* opened) {
  FakeInputState& s = InputState();
  s.open = 1;
  s.opened = s.openResult < 0 ? 0 : (s.attached < 4 ? s.attached : 4);
  *opened = s.opened;
  return s.openResult;
}

int32_t PlatformJoystickPoll(int slot) {
  FakeJoystick* d = OpenDevice(slot);
  if (!d) return static_cast<int32_t>(0x80070006u);
  d->polls++;
  return NextScripted(d->pollScript, d->pollResult);
}

int32_t PlatformJoystickAcquire(int slot) {
  FakeJoystick* d = OpenDevice(slot);
  if (!d) return static_cast<int32_t>(0x80070006u);
  d->acquires++;
  return NextScripted(d->acquireScript, d->acquireResult);
}

int32_t PlatformJoystickButtons(int slot, uint8_t buttons[128]) {
  FakeJoystick* d = OpenDevice(slot);
  if (!d) return static_cast<int32_t>(0x80070006u);
  d->reads++;
  int32_t r = NextScripted(d->readScript, d->readResult);
  if (r >= 0) std::memcpy(buttons, d->buttons, 128);
  return r;
}

void PlatformCloseJoysticks() {
  InputState().open = 0;
  InputState().opened = 0;
}


// ---- Effect sound output: clips as records, every call logged ----

namespace {

const SoundHandle kFakeDevice = 0xD000;
const SoundHandle kFakeListener = 0xD001;
const SoundHandle kFakeClipBase = 0x1000;
const SoundHandle kFake3DBase = 0x2000;

struct FakeSoundState {
  std::map<std::string, SoundWaveFormat> files;
  std::map<std::string, int32_t> createResults;
  std::map<std::string, int> no3D;
  std::vector<FakeSoundClip> clips;
  std::vector<std::string> log;
  int32_t openResult = 0;
  int haveListener = 1;
  int opens = 0;
  int keepLog = 1;
};

FakeSoundState& Sound() {
  static FakeSoundState state;
  return state;
}

std::string LastComponent(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

FakeSoundClip* ClipAt(SoundHandle handle, SoundHandle base) {
  if (handle < base || handle >= base + Sound().clips.size()) return nullptr;
  return &Sound().clips[handle - base];
}

// Bounded: benchmarks run the sound step for millions of frames.
const size_t kFakeSoundLogLimit = 100000;
void Log(const std::string& line) {
  if (Sound().keepLog && Sound().log.size() < kFakeSoundLogLimit) Sound().log.push_back(line);
}

}  // namespace

void ResetFakeSound() { Sound() = FakeSoundState(); }

void FakeSoundKeepLog(int keep) { Sound().keepLog = keep; }

void FakeSoundSetFile(const std::string& path, uint16_t formatTag, uint16_t channels) {
  SoundWaveFormat f{};
  f.formatTag = formatTag;
  f.channels = channels;
  f.samplesPerSecond = 22050;
  f.bitsPerSample = 16;
  f.blockAlign = static_cast<uint16_t>(2 * channels);
  f.avgBytesPerSecond = f.samplesPerSecond * f.blockAlign;
  Sound().files[path] = f;
}

void FakeSoundInstallFiles(const std::string& root) {
  for (int i = 1; i < kEffectSoundCount; ++i)
    FakeSoundSetFile(root + "\\Sightvantage\\Sound\\" + EffectSoundFile(static_cast<EffectSoundId>(i)), 1, 1);
}

void FakeSoundRemoveFile(const std::string& path) { Sound().files.erase(path); }
void FakeSoundFailOpen(int32_t result) { Sound().openResult = result; }
void FakeSoundHaveListener(int have) { Sound().haveListener = have; }
void FakeSoundSetCreateResult(const std::string& fileName, int32_t result) {
  Sound().createResults[fileName] = result;
}
void FakeSoundSetNo3D(const std::string& fileName) { Sound().no3D[fileName] = 1; }

void FakeSoundFinish(const std::string& fileName) {
  for (FakeSoundClip& c : Sound().clips)
    if (LastComponent(c.path) == fileName) c.playing = 0;
}

const FakeSoundClip* FakeSoundClipOf(const std::string& fileName) {
  for (const FakeSoundClip& c : Sound().clips)
    if (LastComponent(c.path) == fileName) return &c;
  return nullptr;
}

int FakeSoundOpenCount() { return Sound().opens; }
const std::vector<std::string>& FakeSoundLog() { return Sound().log; }
void FakeSoundClearLog() { Sound().log.clear(); }

int32_t SoundOpenDevice(WindowHandle window, uint32_t cooperativeLevel, int channels, int samplesPerSecond,
                        int bitsPerSample, SoundHandle* device) {
  ++Sound().opens;
  Log("open " + std::to_string(window) + " " + std::to_string(cooperativeLevel) + " " + std::to_string(channels) +
      " " + std::to_string(samplesPerSecond) + " " + std::to_string(bitsPerSample));
  *device = Sound().openResult < 0 ? 0 : kFakeDevice;
  return Sound().openResult;
}

int32_t SoundGetListener(SoundHandle device, SoundHandle* listener) {
  Log("listener");
  *listener = 0;
  if (device != kFakeDevice) return kSoundNotInitialized;
  if (!Sound().haveListener) return kSoundFail;
  *listener = kFakeListener;
  return kSoundOk;
}

int32_t SoundCommitListener(SoundHandle listener) {
  Log("commit");
  return listener == kFakeListener ? kSoundOk : kSoundInvalidArg;
}

int SoundReadWaveFormat(const char* path, SoundWaveFormat* format) {
  Log(std::string("format ") + path);
  *format = SoundWaveFormat();
  auto it = Sound().files.find(path);
  if (it == Sound().files.end()) return 0;
  *format = it->second;
  return 1;
}

int32_t SoundCreateClip(SoundHandle device, const char* path, uint32_t creationFlags, Sound3DAlgorithm algorithm,
                        uint32_t count, SoundHandle* clip) {
  std::string file = LastComponent(path);
  Log("create " + file + " " + std::to_string(creationFlags) + " " + std::to_string(algorithm) + " " +
      std::to_string(count));
  *clip = 0;
  if (device != kFakeDevice) return kSoundNotInitialized;
  if (!Sound().files.count(path)) return kSoundFail;
  auto r = Sound().createResults.find(file);
  int32_t result = r == Sound().createResults.end() ? kSoundOk : r->second;
  if (result < 0) return result;
  FakeSoundClip c;
  c.path = path;
  c.has3D = Sound().no3D.count(file) ? 0 : 1;
  Sound().clips.push_back(c);
  *clip = kFakeClipBase + Sound().clips.size() - 1;
  return result;
}

int32_t SoundClipPlay(SoundHandle clip, uint32_t, uint32_t flags) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  Log("play " + LastComponent(c->path) + " " + std::to_string(flags));
  if (!c->playing) ++c->plays;
  c->playing = 1;
  c->looping = (flags & kSoundPlayLooping) ? 1 : 0;
  c->atStart = 0;
  return kSoundOk;
}

int32_t SoundClipStop(SoundHandle clip) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  Log("stop " + LastComponent(c->path));
  c->playing = 0;
  return kSoundOk;
}

int32_t SoundClipReset(SoundHandle clip) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  Log("reset " + LastComponent(c->path));
  c->atStart = 1;
  return kSoundOk;
}

int SoundClipIsPlaying(SoundHandle clip) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  return c && c->playing;
}

int32_t SoundClipGet3DBuffer(SoundHandle clip, uint32_t index, SoundHandle* buffer3D) {
  *buffer3D = 0;
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  if (index >= 1) return kSoundInvalidArg;
  if (!c->has3D) return kSoundFail;
  *buffer3D = kFake3DBase + (clip - kFakeClipBase);
  return kSoundOk;
}

int32_t Sound3DGetParameters(SoundHandle buffer3D, Sound3DParams* params) {
  FakeSoundClip* c = ClipAt(buffer3D, kFake3DBase);
  if (!c) return kSoundInvalidArg;
  uint32_t size = params->size;
  *params = c->params;
  params->size = size;
  // A buffer that drifts: whatever velocity the module wants it must write.
  params->velocity[0] = 1.0f;
  params->velocity[1] = -2.0f;
  params->velocity[2] = 3.0f;
  return kSoundOk;
}

int32_t Sound3DSetParameters(SoundHandle buffer3D, const Sound3DParams* params, uint32_t apply) {
  FakeSoundClip* c = ClipAt(buffer3D, kFake3DBase);
  if (!c) return kSoundInvalidArg;
  Log("3d " + LastComponent(c->path) + " " + std::to_string(apply));
  if (params->size != sizeof(Sound3DParams)) return kSoundInvalidArg;
  c->params = *params;
  return kSoundOk;
}
