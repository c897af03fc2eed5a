// The seam's host memory and calls: the simulator's 32-bit address space and
// its functions. Win32: src/win32/platform_win32.cpp (this process's own
// memory); fake: tests/fake/fake_host.cpp (a fake address space).
// HostReadU32 is with the readers of host/host_memory.h.
#pragma once
#include <cstdint>

#include "host/host_types.h"

struct HostVar;

// Host memory at 32-bit host addresses. Probe before reading anything whose
// address came from the host's own pointers.
int HostIsReadable(HostAddress address, uint32_t size);
// The readable memory around address, [*lo, *hi): every range inside it is
// readable as HostIsReadable judges (in the DLL the pages of one region of
// like protection from its page on, found without touching them; in the
// fake a part of one region). 0 when address is not readable or nothing is
// known around it.
// Costs a system call: for steps that probe many places in a few regions.
int HostReadableExtent(HostAddress address, uint64_t* lo, uint64_t* hi);
// Copies size bytes; 1 on success, 0 when the fake has no memory there
// (the DLL reads directly and always reports 1).
int HostRead(HostAddress address, void* out, uint32_t size);
// The size bytes at address for plain loads, or null when the seam cannot
// hand them out (the fake: not all in one readable region). The caller has
// found them readable; the pointer serves while the step frees nothing.
const uint8_t* HostBytes(HostAddress address, uint32_t size);
int HostWrite(HostAddress address, const void* in, uint32_t size);

// Asks for the cache line at address to be fetched ahead of its read. A hint:
// it reads nothing and never faults, whatever the address (the fake ignores it).
void HostPrefetch(HostAddress address);
// 1 when HostPrefetch asks the memory for anything (the DLL): only then is
// reading ahead to find what to ask for worth its reads.
int HostPrefetchHelps();
// HostPrefetch of each of count addresses, in one call.
void HostPrefetchEach(const HostAddress* addresses, int count);

// Calls a host function pointer with the standard (callee-cleaned) convention.
uint32_t HostCall0(HostAddress function);
uint32_t HostCall1(HostAddress function, uint32_t a);
uint32_t HostCall2(HostAddress function, uint32_t a, uint32_t b);
// The panel service's variable lookup: one argument, the module's HostVar.
void HostCallLookup(HostAddress function, HostVar* var);
// The same functions as pointers the caller calls itself where the platform
// allows it (the DLL), null where calls go through HostCall1 and HostCall2
// (the tests' fake): the traffic list makes two such calls per aircraft.
#if defined(_WIN32) && defined(__i386__)
#define SV_HOST_CALLEE_CLEANED __attribute__((stdcall))
#else
#define SV_HOST_CALLEE_CLEANED
#endif
typedef uint32_t(SV_HOST_CALLEE_CLEANED* HostDirectCall1)(uint32_t);
typedef uint32_t(SV_HOST_CALLEE_CLEANED* HostDirectCall2)(uint32_t, uint32_t);
HostDirectCall1 HostDirect1(HostAddress function);
HostDirectCall2 HostDirect2(HostAddress function);

// Address of an export of an already loaded module, or 0 (nothing is loaded).
HostAddress HostModuleExport(const char* moduleName, const char* exportName);
