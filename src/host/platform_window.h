// The seam's windows, input state and modifier keys.
// Win32: src/win32/window_win32.cpp; fake: tests/fake/fake_window.cpp.
#pragma once
#include <cstdint>

// Window handles travel through portable code as plain integers.
typedef uintptr_t WindowHandle;
// The window a record points at, or 0 while it points at none.
inline WindowHandle KnownWindow(const WindowHandle* window) { return window ? *window : 0; }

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

// Posts a message to a window without waiting for it.
void PlatformPostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);
