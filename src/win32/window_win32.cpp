// The seam's windows, input state and modifier keys on real Windows.
#include <windows.h>

#include "host/platform_window.h"

// The high bit of GetAsyncKeyState tells whether the key is down at the time of the call; the mask
// drops the low bit, and the result is exactly 0 or 1.
int PlatformShiftDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? 1 : 0; }
int PlatformControlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) ? 1 : 0; }
int PlatformAltDown() { return (GetAsyncKeyState(VK_MENU) & 0x8000) ? 1 : 0; }

int PlatformCursorPos(int* x, int* y) {
  POINT p;
  if (!GetCursorPos(&p)) return 0;
  *x = p.x;
  *y = p.y;
  return 1;
}

// ScreenToClient rewrites p in place. A cursor outside the client area still succeeds, with
// negative or too large coordinates, and a failure leaves x and y untouched.
int PlatformCursorInClient(WindowHandle window, int* x, int* y) {
  POINT p;
  if (!GetCursorPos(&p) || !ScreenToClient(reinterpret_cast<HWND>(window), &p)) return 0;
  *x = p.x;
  *y = p.y;
  return 1;
}

int PlatformClientSize(WindowHandle window, int* width, int* height) {
  RECT r;
  if (!GetClientRect(reinterpret_cast<HWND>(window), &r)) return 0;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return 1;
}

int PlatformWindowClass(WindowHandle window, char* buf, int size) {
  if (size <= 0) return 0;
  // Emptied first, so a failed lookup still leaves a terminated string.
  buf[0] = 0;
  return GetClassNameA(reinterpret_cast<HWND>(window), buf, size) > 0 ? 1 : 0;
}

void PlatformCaptureMouse(WindowHandle window) { SetCapture(reinterpret_cast<HWND>(window)); }
void PlatformReleaseMouse() { ReleaseCapture(); }

// Posting only queues the message: the call returns before the window handles it.
void PlatformPostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  PostMessageA(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}
