// The fake's windows, input state and modifier keys (host/platform_window.h):
// keys, cursor and window classes as the test sets them, posted messages
// and mouse capture recorded.
#pragma once
#include <cstdint>
#include <vector>
#include "host/platform_window.h"

void FakeSetModifiers(int shift, int control, int alt);
void FakeSetCursor(int screenX, int screenY);
void FakeSetClientCursor(int x, int y);
void FakeSetClientSize(int width, int height);
void FakeSetWindowClass(WindowHandle window, const char* className);
WindowHandle FakeCapturedWindow();

struct FakePostedMessage {
  WindowHandle window;
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
};
const std::vector<FakePostedMessage>& FakePostedMessages();

// No keys, cursors, classes or messages (FakeReset does every part).
void FakeWindowReset();
