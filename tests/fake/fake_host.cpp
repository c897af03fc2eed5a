#include "fake/fake_host.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake/fake_registry.h"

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
  int hostWrites = 0;
  int failedReads = 0;  // HostRead of memory that is not there or not readable
  std::vector<std::pair<uint64_t, uint64_t>> guards;  // no-access pages [lo, hi)
  int guardReads = 0;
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

void FakeHostReset() { State() = FakeState(); }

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

HostAddress FakeHostAllocBeforeGuard(uint32_t size) {
  FakeState& s = State();
  const uint32_t pages = (size + 0xFFFu) >> kPageShift;
  const HostAddress end = s.nextBase + (pages << kPageShift);
  const HostAddress base = end - size;
  FakeHostMap(base, size);
  FakeHostMap(end, 1u << kPageShift);
  s.regions.back().readable = 0;
  s.guards.push_back({end, static_cast<uint64_t>(end) + (1u << kPageShift)});
  s.nextBase = end + (2u << kPageShift);
  return base;
}

int FakeHostGuardReads() { return State().guardReads; }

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

// Reads the DLL would have made of memory it did not probe (there they
// would take the host down).
int FakeHostFailedReads() { return State().failedReads; }

void FakeHostWatchReads(HostAddress address, uint32_t size) {
  State().watchLo = address;
  State().watchHi = static_cast<uint64_t>(address) + size;
  State().watchedReads = 0;
}
int FakeHostWatchedReads() { return State().watchedReads; }

int FakeHostWriteCount() { return State().hostWrites; }

// ---- The seam, as portable code sees it ----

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
// A read, or a pointer asked for, that touches a no-access page.
void CountGuardReads(HostAddress address, uint32_t size) {
  FakeState& s = State();
  const uint64_t end = static_cast<uint64_t>(address) + (size ? size : 1);
  for (const auto& g : s.guards)
    if (address < g.second && end > g.first) ++s.guardReads;
}
// The bytes of one read, or null (counted) when they are not all mapped and readable.
inline const uint8_t* ReadBytes(HostAddress address, uint32_t size) {
  FakeState& s = State();
  if (address < s.watchHi && static_cast<uint64_t>(address) + size > s.watchLo) ++s.watchedReads;
  Region* r = RegionAt(address, size);
  if (!r || !r->readable) {
    ++s.failedReads;
    CountGuardReads(address, size);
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
// A pointer is not a read: what is read through it is not watched. A
// range not all readable counts as a failed read.
const uint8_t* HostBytes(HostAddress address, uint32_t size) {
  FakeState& s = State();
  Region* r = RegionAt(address, size);
  if (!r || !r->readable) {
    ++s.failedReads;
    CountGuardReads(address, size);
    return nullptr;
  }
  return r->bytes.data() + (address - r->base);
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
void HostPrefetchEach(const HostAddress*, int count) { State().prefetches += count; }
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
// The fake's functions are called only through the seam.
HostDirectCall1 HostDirect1(HostAddress) { return nullptr; }
HostDirectCall2 HostDirect2(HostAddress) { return nullptr; }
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
