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

int HostRead(HostAddress address, void* out, uint32_t size) {
  std::memcpy(out, reinterpret_cast<const void*>(address), size);
  return 1;
}

int HostWrite(HostAddress address, const void* in, uint32_t size) {
  std::memcpy(reinterpret_cast<void*>(address), in, size);
  return 1;
}

uint32_t HostReadU32(HostAddress address) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(address), 4);
  return v;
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

HostAddress HostModuleExport(const char* moduleName, const char* exportName) {
  HMODULE module = GetModuleHandleA(moduleName);
  if (!module) return 0;
  return reinterpret_cast<HostAddress>(GetProcAddress(module, exportName));
}
