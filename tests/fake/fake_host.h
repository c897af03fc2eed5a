// The fake's host memory and calls (host/platform_host.h, HostReadU32 of
// host/host_memory.h): a fake 32-bit address space and host functions.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/platform_host.h"

// Memory. Regions are zeroed and readable when made.
HostAddress FakeHostAlloc(uint32_t size);
void FakeHostMap(HostAddress base, uint32_t size);
void FakeHostSetReadable(HostAddress base, int readable);
uint8_t* FakeHostBytes(HostAddress address, uint32_t size);  // null when unmapped

template <typename T>
void FakeHostPut(HostAddress address, const T& value) {
  std::memcpy(FakeHostBytes(address, sizeof(T)), &value, sizeof(T));
}
template <typename T>
T FakeHostGet(HostAddress address) {
  T value;
  std::memcpy(&value, FakeHostBytes(address, sizeof(T)), sizeof(T));
  return value;
}
// Copies a NUL-terminated text into fresh host memory; returns its address.
HostAddress FakeHostString(const char* text);
// Every HostWrite call since the reset, also those to unmapped memory.
int FakeHostWriteCount();

// Host functions: an address whose call runs the given body.
typedef std::function<uint32_t(const uint32_t* args, int argc)> FakeHostBody;
HostAddress FakeHostFunction(FakeHostBody body);
HostAddress FakeHostLookupFunction(std::function<void(HostVar*)> body);
int FakeHostCallCount(HostAddress function);

void FakeSetModuleExport(const char* module, const char* exportName, HostAddress address);

// HostRead calls from now on that touch [address, address + size), to
// show which host fields a step reads.
void FakeHostWatchReads(HostAddress address, uint32_t size);
int FakeHostWatchedReads();

// size bytes that end where a page begins that is mapped but never readable
// (a no-access page, as the host's memory may end right after a record):
// returns their address. A read that touches that page is counted below.
HostAddress FakeHostAllocBeforeGuard(uint32_t size);
// HostRead, HostReadU32 and HostBytes calls since the reset that touched a
// no-access page made above: reads the real module would die of. Reads
// through a pointer past the bytes it was given for land outside the
// region's own storage (the sanitizer's fault natively).
int FakeHostGuardReads();

// HostRead calls since the reset that met memory not mapped or not readable:
// reads the real module would have made unprobed.
int FakeHostFailedReads();
// Whether the module is told that prefetching helps (off: the fake's does
// nothing, so reading ahead would only cost), and the prefetches asked for.
void FakeHostSetPrefetching(int on);
int FakeHostPrefetches();

// Empties memory, functions and exports (FakeReset does every part).
void FakeHostReset();
