#include "fake/fake_window.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

struct FakeWindowState {
  int shift = 0, control = 0, alt = 0;
  int cursorX = 0, cursorY = 0, clientX = 0, clientY = 0;
  int clientW = 0, clientH = 0;
  std::map<WindowHandle, std::string> classes;
  WindowHandle captured = 0;
  std::vector<FakePostedMessage> posted;
};

FakeWindowState g_state;
inline FakeWindowState& State() { return g_state; }

}  // namespace

void FakeWindowReset() { State() = FakeWindowState(); }

void FakeSetModifiers(int shift, int control, int alt) {
  State().shift = shift;
  State().control = control;
  State().alt = alt;
}
void FakeSetCursor(int x, int y) {
  State().cursorX = x;
  State().cursorY = y;
}
void FakeSetClientCursor(int x, int y) {
  State().clientX = x;
  State().clientY = y;
}
void FakeSetClientSize(int w, int h) {
  State().clientW = w;
  State().clientH = h;
}
void FakeSetWindowClass(WindowHandle window, const char* className) { State().classes[window] = className; }
WindowHandle FakeCapturedWindow() { return State().captured; }
const std::vector<FakePostedMessage>& FakePostedMessages() { return State().posted; }

// ---- The seam, as portable code sees it ----

int PlatformShiftDown() { return State().shift; }
int PlatformControlDown() { return State().control; }
int PlatformAltDown() { return State().alt; }

int PlatformCursorPos(int* x, int* y) {
  *x = State().cursorX;
  *y = State().cursorY;
  return 1;
}
int PlatformCursorInClient(WindowHandle, int* x, int* y) {
  *x = State().clientX;
  *y = State().clientY;
  return 1;
}
int PlatformClientSize(WindowHandle, int* w, int* h) {
  *w = State().clientW;
  *h = State().clientH;
  return 1;
}
int PlatformWindowClass(WindowHandle window, char* buf, int size) {
  if (size <= 0) return 0;
  buf[0] = 0;
  auto it = State().classes.find(window);
  if (it == State().classes.end()) return 0;
  std::snprintf(buf, static_cast<size_t>(size), "%s", it->second.c_str());
  return 1;
}
void PlatformCaptureMouse(WindowHandle window) { State().captured = window; }
void PlatformReleaseMouse() { State().captured = 0; }

void PlatformPostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  State().posted.push_back(FakePostedMessage{window, message, wParam, lParam});
}
