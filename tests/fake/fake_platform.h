// A controllable stand-in for the platform seam in unit tests: a fake 32-bit
// host address space, host functions, clock, keys, cursor, windows, registry.
#pragma once
#include <cstdint>
#include <cstring>
#include <deque>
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

// HostRead calls from now on that touch [address, address + size), to
// show which host fields a step reads.
void FakeHostWatchReads(HostAddress address, uint32_t size);
int FakeHostWatchedReads();

// HostRead calls since the reset that met memory not mapped or not readable:
// reads the real module would have made unprobed.
int FakeHostFailedReads();
// Whether the module is told that prefetching helps (off: the fake's does
// nothing, so reading ahead would only cost), and the prefetches asked for.
void FakeHostSetPrefetching(int on);
int FakeHostPrefetches();

// ---- Input: key file replacement, posted messages, joystick devices ----

// PlatformReplaceFile fails (and leaves both files) while set.
void FakeSetReplaceFileFails(int fail);

struct FakePostedMessage {
  WindowHandle window;
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
};
const std::vector<FakePostedMessage>& FakePostedMessages();

// A game controller: each call answers from its script first, then with the
// fixed result; the buttons are the state bytes a successful read gives.
struct FakeJoystick {
  std::deque<int32_t> pollScript, acquireScript, readScript;
  int32_t pollResult = 0, acquireResult = 0, readResult = 0;
  uint8_t buttons[128] = {};
  int polls = 0, acquires = 0, reads = 0;
};
// How many controllers are attached (the open keeps four) and what the open
// returns (a failure opens none).
void FakeSetJoysticks(int attached, int32_t openResult = 0);
FakeJoystick* FakeJoystickDevice(int slot);
int FakeJoysticksOpen();


// Effect sound output. Files exist only when told (by full path); the device
// opens unless told to fail. Every call is logged in order:
// "open <window> <level> <channels> <rate> <bits>", "listener", "commit",
// "format <path>", "create <file> <flags> <algorithm> <count>",
// "play <file> <flags>", "stop <file>", "reset <file>", "3d <file> <apply>"
// (<file> is the last component of the clip's path); the first 100000 calls.
// Reading a clip's 3D parameters gives what was set last, but always the
// velocity (1, -2, 3).
struct FakeSoundClip {
  std::string path;
  int playing = 0;
  int looping = 0;
  int atStart = 1;  // rewound (creation or reset) and not played since
  int plays = 0;    // Play calls that started a stopped clip
  Sound3DParams params{};
  int has3D = 1;
};
void FakeSoundSetFile(const std::string& path, uint16_t formatTag, uint16_t channels);
// The twelve effect files, mono PCM, under root\Sightvantage\Sound.
void FakeSoundInstallFiles(const std::string& root);
void FakeSoundRemoveFile(const std::string& path);
void FakeSoundFailOpen(int32_t result);  // 0: opens again
void FakeSoundHaveListener(int have);
// The result creating a clip of this file gives (kSoundNoVirtualization,
// a failure); the clip is made whenever the result is a success.
void FakeSoundSetCreateResult(const std::string& fileName, int32_t result);
void FakeSoundSetNo3D(const std::string& fileName);
// A one-shot that has played to its end.
void FakeSoundFinish(const std::string& fileName);
// The clip of a file (last path component), or null when none was made.
const FakeSoundClip* FakeSoundClipOf(const std::string& fileName);
int FakeSoundOpenCount();
const std::vector<std::string>& FakeSoundLog();
void FakeSoundClearLog();
// Off: nothing is logged (scenes that count allocations or run for long).
void FakeSoundKeepLog(int keep);
