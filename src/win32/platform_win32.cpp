// The seam's host memory and calls on real Windows: host memory is this
// process's memory.
#include <windows.h>
#include <cstring>

#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/platform_host.h"

static_assert(sizeof(void*) == 4, "the module is a 32-bit library");

int HostIsReadable(HostAddress address, uint32_t size) {
  return address != 0 && !IsBadReadPtr(reinterpret_cast<const void*>(address), size);
}

int HostReadableExtent(HostAddress address, uint64_t* lo, uint64_t* hi) {
  MEMORY_BASIC_INFORMATION m;
  if (address == 0 || VirtualQuery(reinterpret_cast<const void*>(address), &m, sizeof m) != sizeof m) return 0;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  // A guard page is unreadable to IsBadReadPtr until it has been touched once.
  if (m.State != MEM_COMMIT || (m.Protect & readable) == 0 || (m.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0)
    return 0;
  *lo = reinterpret_cast<uintptr_t>(m.BaseAddress);
  *hi = *lo + m.RegionSize;
  return 1;
}

// Most reads are a few bytes up to a cache line or two, thousands of them a
// frame in the surface search: copied here in 16- and 4-byte moves, since
// a call of the C library's memcpy (msvcrt's, under Wine too) costs more
// than such a copy. Kept a loop: the compiler would turn it back into the call.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) int HostRead(HostAddress address, void* out,
                                                                            uint32_t size) {
  const uint8_t* from = reinterpret_cast<const uint8_t*>(address);
  uint8_t* to = static_cast<uint8_t*>(out);
  for (; size >= 16; size -= 16, from += 16, to += 16) std::memcpy(to, from, 16);
  for (; size >= 4; size -= 4, from += 4, to += 4) std::memcpy(to, from, 4);
  for (; size > 0; --size) *to++ = *from++;
  return 1;
}

const uint8_t* HostBytes(HostAddress address, uint32_t) { return reinterpret_cast<const uint8_t*>(address); }

int HostWrite(HostAddress address, const void* in, uint32_t size) {
  std::memcpy(reinterpret_cast<void*>(address), in, size);
  return 1;
}

uint32_t HostReadU32(HostAddress address) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(address), 4);
  return v;
}

void HostPrefetch(HostAddress address) { __builtin_prefetch(reinterpret_cast<const void*>(address)); }
int HostPrefetchHelps() { return 1; }
void HostPrefetchEach(const HostAddress* addresses, int count) {
  for (int i = 0; i < count; ++i) __builtin_prefetch(reinterpret_cast<const void*>(addresses[i]));
}

typedef uint32_t(__stdcall* HostFn0)();
typedef uint32_t(__stdcall* HostFn1)(uint32_t);
typedef uint32_t(__stdcall* HostFn2)(uint32_t, uint32_t);
typedef void(__stdcall* HostLookupFn)(HostVar*);

uint32_t HostCall0(HostAddress function) { return reinterpret_cast<HostFn0>(function)(); }
uint32_t HostCall1(HostAddress function, uint32_t a) { return reinterpret_cast<HostFn1>(function)(a); }
uint32_t HostCall2(HostAddress function, uint32_t a, uint32_t b) {
  return reinterpret_cast<HostFn2>(function)(a, b);
}
void HostCallLookup(HostAddress function, HostVar* var) { reinterpret_cast<HostLookupFn>(function)(var); }
HostDirectCall1 HostDirect1(HostAddress function) { return reinterpret_cast<HostDirectCall1>(function); }
HostDirectCall2 HostDirect2(HostAddress function) { return reinterpret_cast<HostDirectCall2>(function); }

HostAddress HostModuleExport(const char* moduleName, const char* exportName) {
  HMODULE module = GetModuleHandleA(moduleName);
  if (!module) return 0;
  return reinterpret_cast<HostAddress>(GetProcAddress(module, exportName));
}
