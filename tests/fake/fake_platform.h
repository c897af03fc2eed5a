// A controllable stand-in for the platform seam in unit tests: a fake 32-bit
// host address space, host functions, clock, keys, cursor, windows, registry.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "host/host_records.h"
#include "host/platform.h"

// Puts everything back to empty: memory, functions, clock, registry.
void FakeReset();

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

// Clock, keys, cursor and windows.
void FakeSetTimeMs(uint32_t ms);
void FakeSetModifiers(int shift, int control, int alt);
void FakeSetCursor(int screenX, int screenY);
void FakeSetClientCursor(int x, int y);
void FakeSetClientSize(int width, int height);
void FakeSetWindowClass(WindowHandle window, const char* className);
WindowHandle FakeCapturedWindow();

// Registry (HKEY_LOCAL_MACHINE only).
void FakeRegistrySet(const char* keyPath, const char* name, const char* text);
// Returns 1 and the text when present.
int FakeRegistryGet(const char* keyPath, const char* name, std::string* text);
int FakeRegistryCount();
void FakeRegistryFailWrites(int fail);
// Every request in the order made: "read <value name>" or "write <value name>".
const std::vector<std::string>& FakeRegistryLog();

// Dialogs asked for, in order: "setup <owner>", "open <owner> <folder>",
// "save <owner> <folder>".
const std::vector<std::string>& FakeDialogLog();
// The file the preset file dialogs answer with; empty: nothing chosen.
void FakeSetPresetFileAnswer(const char* path);

// HostRead calls since the reset that met memory not mapped or not readable:
// reads the real module would have made unprobed.
int FakeHostFailedReads();
