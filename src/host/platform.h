// The few things portable code asks of Windows and of the simulator.
// Implemented once for Win32 (src/win32/platform_win32.cpp) and once as a
// controllable fake for tests (tests/fake/fake_platform.cpp).
#pragma once
#include <cstdint>
#include "host/host_types.h"

struct HostVar;

// Window handles travel through portable code as plain integers.
typedef uintptr_t WindowHandle;

// Milliseconds of the multimedia timer (wraps after 49.7 days).
uint32_t PlatformTimeMs();

// Modifier keys held right now (asynchronous state).
int PlatformShiftDown();
int PlatformControlDown();
int PlatformAltDown();

// Cursor position in screen pixels; 1 on success.
int PlatformCursorPos(int* x, int* y);
// Cursor position in the client coordinates of a window; 1 on success.
int PlatformCursorInClient(WindowHandle window, int* x, int* y);
// Client area size of a window; 1 on success.
int PlatformClientSize(WindowHandle window, int* width, int* height);
// Class name of a window into buf (always terminated); 1 on success.
int PlatformWindowClass(WindowHandle window, char* buf, int size);
void PlatformCaptureMouse(WindowHandle window);
void PlatformReleaseMouse();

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
int HostWrite(HostAddress address, const void* in, uint32_t size);

// Typed helpers over HostRead for the common widths; 0 when unreadable.
uint32_t HostReadU32(HostAddress address);
// Asks for the cache line at address to be fetched ahead of its read. A hint:
// it reads nothing and never faults, whatever the address (the fake ignores it).
void HostPrefetch(HostAddress address);
// 1 when HostPrefetch asks the memory for anything (the DLL): only then is
// reading ahead to find what to ask for worth its reads.
int HostPrefetchHelps();

// Calls a host function pointer with the standard (callee-cleaned) convention.
uint32_t HostCall0(HostAddress function);
uint32_t HostCall1(HostAddress function, uint32_t a);
uint32_t HostCall2(HostAddress function, uint32_t a, uint32_t b);
// The panel service's variable lookup: one argument, the module's HostVar.
void HostCallLookup(HostAddress function, HostVar* var);

// Address of an export of an already loaded module, or 0 (nothing is loaded).
HostAddress HostModuleExport(const char* moduleName, const char* exportName);

// One registry request: root key, key path, value name and value text, each
// text at most 299 characters. Read fills text from a string value of at
// most 255 characters and returns 1; write stores text as a string value,
// creating the key if needed, and returns 1.
const int kRegistryTextSize = 300;
const uint32_t kRegistryLocalMachine = 0x80000002u;
struct RegistryRequest {
  uint32_t rootKey;
  char keyPath[kRegistryTextSize];
  char valueName[kRegistryTextSize];
  char text[kRegistryTextSize];
};
int RegistryRead(RegistryRequest* request);
int RegistryWrite(const RegistryRequest* request);

// Modal dialogs that portable features open; each returns when it closes.
// The setup dialog, owned by the given window.
void PlatformShowSetupDialog(WindowHandle owner);
// The common open (save 0) or save (save 1) dialog for view preset files,
// opening in initialFolder (no initial folder when it is empty). Fills path
// with the chosen file and returns 1, or returns 0 when nothing was chosen.
int PlatformPresetFileDialog(WindowHandle owner, int save, const char* initialFolder, char* path, int pathSize);

// ---- Input: key assignment file and joystick devices ----

// Puts the file source in target's place, replacing target; 1 on success.
// On failure target is untouched (the caller removes source).
int PlatformReplaceFile(const char* source, const char* target);
// Posts a message to a window without waiting for it.
void PlatformPostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

// Joystick devices through DirectInput 8, slots 0..3 in enumeration order.
// Results are DirectInput's result codes (negative on failure).
const int32_t kJoystickInputLost = static_cast<int32_t>(0x8007001Eu);  // DIERR_INPUTLOST
// Creates the DirectInput object and opens the attached game controllers, at
// most four; *opened gets how many (they fill slots 0 .. *opened - 1).
// Returns 0, or the failing result of the creation or the enumeration.
int32_t PlatformOpenJoysticks(int* opened);
int32_t PlatformJoystickPoll(int slot);
int32_t PlatformJoystickAcquire(int slot);
// The 128 button bytes of the device's state (high bit set: down).
int32_t PlatformJoystickButtons(int slot, uint8_t buttons[128]);
// Unacquires and releases the devices, then the DirectInput object.
void PlatformCloseJoysticks();


// ---- Effect sound output ----
// DirectSound 8 behind opaque handles: a device with its 3D listener, clips
// of one wave file each, and the 3D interface of a clip's buffer. Results are
// COM-style codes (negative: failure), passed through from DirectSound.
typedef uintptr_t SoundHandle;

const int32_t kSoundOk = 0;
const int32_t kSoundFalse = 1;
const int32_t kSoundNotInitialized = static_cast<int32_t>(0x800401F0u);
const int32_t kSoundInvalidArg = static_cast<int32_t>(0x80070057u);
const int32_t kSoundOutOfMemory = static_cast<int32_t>(0x8007000Eu);
const int32_t kSoundFail = static_cast<int32_t>(0x80004005u);
// Success, but another 3D algorithm than the one asked for was substituted.
const int32_t kSoundNoVirtualization = 0x0878000A;
const int32_t kSoundBufferLost = static_cast<int32_t>(0x88780096u);

const uint32_t kSoundPriorityLevel = 2;  // DSSCL_PRIORITY
const uint32_t kSoundCtrl3D = 0x10;      // DSBCAPS_CTRL3D
const uint32_t kSoundPlayLooping = 1;    // DSBPLAY_LOOPING
const uint32_t kSound3DImmediate = 0;    // DS3D_IMMEDIATE
const uint32_t kSound3DDeferred = 1;     // DS3D_DEFERRED
const uint32_t kSound3DModeNormal = 0;   // DS3DMODE_NORMAL

// The 3D algorithms a clip's buffer can ask for.
enum Sound3DAlgorithm { kSound3DAlgorithmDefault, kSound3DAlgorithmNoVirtualization };

// The leading, fixed part of a wave file's format record.
struct SoundWaveFormat {
  uint16_t formatTag;  // 1 = PCM
  uint16_t channels;
  uint32_t samplesPerSecond;
  uint32_t avgBytesPerSecond;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraBytes;
};

// DirectSound's 3D buffer parameter record (DS3DBUFFER, 64 bytes).
struct Sound3DParams {
  uint32_t size;
  float position[3];
  float velocity[3];
  uint32_t insideConeAngle;
  uint32_t outsideConeAngle;
  float coneOrientation[3];
  int32_t coneOutsideVolume;
  float minDistance;
  float maxDistance;
  uint32_t mode;
};
static_assert(sizeof(Sound3DParams) == 64, "DS3DBUFFER is 64 bytes");

// A device on the default output, initialised for the window at the
// cooperative level with a primary format; on failure *device is 0 and
// nothing is kept.
int32_t SoundOpenDevice(WindowHandle window, uint32_t cooperativeLevel, int channels, int samplesPerSecond,
                        int bitsPerSample, SoundHandle* device);
int32_t SoundGetListener(SoundHandle device, SoundHandle* listener);
int32_t SoundCommitListener(SoundHandle listener);
// Opens the wave file, copies its format and closes it again; 1 when the
// file opened with a format, 0 (format zeroed) otherwise.
int SoundReadWaveFormat(const char* path, SoundWaveFormat* format);
// A clip of count buffers over the wave file; *clip is 0 unless the result
// is a success (kSoundNoVirtualization included).
int32_t SoundCreateClip(SoundHandle device, const char* path, uint32_t creationFlags, Sound3DAlgorithm algorithm,
                        uint32_t count, SoundHandle* clip);
int32_t SoundClipPlay(SoundHandle clip, uint32_t priority, uint32_t flags);
int32_t SoundClipStop(SoundHandle clip);
int32_t SoundClipReset(SoundHandle clip);
// 1 while any buffer of the clip is playing.
int SoundClipIsPlaying(SoundHandle clip);
int32_t SoundClipGet3DBuffer(SoundHandle clip, uint32_t index, SoundHandle* buffer3D);
int32_t Sound3DGetParameters(SoundHandle buffer3D, Sound3DParams* params);
int32_t Sound3DSetParameters(SoundHandle buffer3D, const Sound3DParams* params, uint32_t apply);
