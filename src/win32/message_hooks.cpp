/*
 * Watches one thread's messages through two hooks, one for messages sent to a window and one for
 * messages taken from the queue. Both pass what they see to HandleModuleMessage, which runs the
 * frame update when due and routes the message to input, menu building or a menu command. A
 * nonzero result ends the hook chain for that message; otherwise the next hook gets it. The hook
 * handles are kept from InstallMessageHooks until RemoveMessageHooks.
 */
#include "win32/message_hooks.h"

#include "core/frame_update.h"
#include "core/message_router.h"
#include "core/module_menu.h"
#include "core/module_state.h"
#include "input/process_input.h"
#include "win32/module_dialogs.h"
#include "win32/module_menu_win32.h"

static HHOOK g_callWndProcHook;
static HHOOK g_getMessageHook;

int HandleModuleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Does not end the handling: the same message is still routed below.
  if (IsHostFrameMessage(message)) RunFrameUpdate();
  ModuleState& m = Module();
  WindowHandle handle = reinterpret_cast<WindowHandle>(window);
  switch (RouteMessage(m.settings.InternalViewActive, handle, m.hostMainWindow, message)) {
    case kRouteInput:
      return ProcessInput(&m.engine, handle, message, wParam, lParam);
    case kRouteBuildMenu:
      BuildModuleMenu(window);
      return 0;
    case kRouteMenuCommand: {
      MenuCommandOutcome outcome = RunMenuCommand(&m.settings, &m.engine, LOWORD(wParam));
      // A follow-up dialog runs its own message loop, so the hooks and this function can be
      // entered again before this call returns.
      RunMenuFollowUp(outcome.followUp, window);
      return outcome.result;
    }
    case kRoutePass:
    default:
      return 0;
  }
}

static LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0 || code != HC_ACTION) return CallNextHookEx(g_callWndProcHook, code, wParam, lParam);
  CWPSTRUCT* record = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (HandleModuleMessage(record->hwnd, record->message, record->wParam, record->lParam)) {
    record->hwnd = nullptr;
    record->message = 0;
    return 0;
  }
  return CallNextHookEx(g_callWndProcHook, code, wParam, lParam);
}

static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  // A message only peeked at is never handled: it would run twice.
  if (code < 0 || code != HC_ACTION || wParam != PM_REMOVE)
    return CallNextHookEx(g_getMessageHook, code, wParam, lParam);
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (HandleModuleMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam)) {
    // The caller still receives the message, so it is turned into one that does nothing.
    msg->hwnd = nullptr;
    msg->message = WM_NULL;
    return 0;
  }
  return CallNextHookEx(g_getMessageHook, code, wParam, lParam);
}

int InstallMessageHooks(DWORD threadId) {
  // A null module handle is accepted only because the thread belongs to this process.
  g_callWndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, nullptr, threadId);
  g_getMessageHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, threadId);
  // With only the second hook refused this is 0 | 2 = 2; with both refused, 3.
  return (g_callWndProcHook ? 0 : 1) | (g_getMessageHook ? 0 : 2);
}

void RemoveMessageHooks() {
  if (g_callWndProcHook) UnhookWindowsHookEx(g_callWndProcHook);
  if (g_getMessageHook) UnhookWindowsHookEx(g_getMessageHook);
  g_callWndProcHook = nullptr;
  g_getMessageHook = nullptr;
}
