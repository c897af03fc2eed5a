// The two hooks on the host's window thread and the message handler behind them.
#pragma once
#include <windows.h>

// Nonzero when the module consumed the message.
int HandleModuleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs both hooks for one thread; returns a bit per hook that failed
// (1 call-window-procedure, 2 get-message).
int InstallMessageHooks(DWORD threadId);
void RemoveMessageHooks();
