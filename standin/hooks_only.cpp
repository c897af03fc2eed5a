// A DLL that installs the same two message hooks as the module on the
// thread that loads it and does nothing else: the stand-in times frames
// with it to tell the hooks' own cost from the module's.
#include <windows.h>

namespace {
HHOOK g_callWndProc;
HHOOK g_getMessage;

LRESULT CALLBACK CallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(g_callWndProc, code, wParam, lParam);
}

LRESULT CALLBACK GetMessageProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(g_getMessage, code, wParam, lParam);
}
}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    const DWORD thread = GetCurrentThreadId();
    g_callWndProc = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProc, nullptr, thread);
    g_getMessage = SetWindowsHookExA(WH_GETMESSAGE, GetMessageProc, nullptr, thread);
  } else if (reason == DLL_PROCESS_DETACH) {
    if (g_callWndProc) UnhookWindowsHookEx(g_callWndProc);
    if (g_getMessage) UnhookWindowsHookEx(g_getMessage);
  }
  return TRUE;
}
