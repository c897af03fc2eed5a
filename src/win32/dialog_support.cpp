#include "win32/dialog_support.h"

#include "core/module_state.h"

static HINSTANCE g_moduleInstance;

void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

HINSTANCE ModuleInstance() { return g_moduleInstance != nullptr ? g_moduleInstance : GetModuleHandleA(nullptr); }

void NotifyHostOfDialog() {
  HWND host = reinterpret_cast<HWND>(Module().hostMainWindow);
  if (host) SendMessageA(host, WM_NCLBUTTONDOWN, HTSYSMENU, 0x0066FAB4);
}

void CenterOnScreen(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  int screenWidth = GetDeviceCaps(dc, HORZRES);
  int screenHeight = GetDeviceCaps(dc, VERTRES);
  ReleaseDC(window, dc);
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  SetWindowPos(window, nullptr, screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}
