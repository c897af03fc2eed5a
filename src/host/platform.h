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
// Copies size bytes; 1 on success, 0 when the fake has no memory there
// (the DLL reads directly and always reports 1).
int HostRead(HostAddress address, void* out, uint32_t size);
int HostWrite(HostAddress address, const void* in, uint32_t size);

// Typed helpers over HostRead for the common widths; 0 when unreadable.
uint32_t HostReadU32(HostAddress address);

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
