// A module that installs the same two hooks as the real one, on the thread
// that loads it, and does nothing else: the baseline against which the
// stand-in measures what the module's own work costs per frame message.
#include <windows.h>

namespace {

HHOOK g_callWndProcHook;
HHOOK g_getMessageHook;

// Straight on to the next hook, as the real module does with a message it
// leaves alone.
LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(g_callWndProcHook, code, wParam, lParam);
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(g_getMessageHook, code, wParam, lParam);
}

}  // namespace

// A bit per hook that was refused (1 call-window-procedure, 2 get-message).
extern "C" __declspec(dllexport) int NullHooksRefused() {
  return (g_callWndProcHook ? 0 : 1) | (g_getMessageHook ? 0 : 2);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_callWndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, nullptr, GetCurrentThreadId());
    g_getMessageHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
  }
  if (reason == DLL_PROCESS_DETACH) {
    if (g_callWndProcHook) UnhookWindowsHookEx(g_callWndProcHook);
    if (g_getMessageHook) UnhookWindowsHookEx(g_getMessageHook);
  }
  return TRUE;
}
