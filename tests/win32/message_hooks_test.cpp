// The two hooks on a real window thread, in the manner of Wine's user32
// message tests: a window procedure records what reaches it, and the record
// is compared with a table of the expected sequence.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "core/module_menu.h"
#include "core/module_state.h"
#include "host/window_messages.h"
#include "win32/message_hooks.h"
#include "win32/module_menu_win32.h"

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
};

std::vector<Seen> g_seen;

// Only the messages these tests send; the window's own traffic is noise.
int Interesting(UINT m) {
  return m == WM_NULL || m == WM_COMMAND || m == WM_INITMENU || m == WM_KEYDOWN || m == WM_KEYUP ||
         m == WM_MOUSEMOVE || m == kMsgHostFrame;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Interesting(message)) g_seen.push_back({message, wParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

// A main window with a menu bar of four menus, as the host has, and both hooks.
struct HookedWindow {
  HWND window = nullptr;
  HMENU bar = nullptr;
  int refused = 0;

  HookedWindow() {
    ResetModuleState();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SvHookTestMain";
    RegisterClassA(&wc);
    bar = CreateMenu();
    const char* names[] = {"File", "World", "Aircraft", "Views"};
    for (const char* name : names) AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), name);
    window = CreateWindowA("SvHookTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, bar,
                           wc.hInstance, nullptr);
    Module().hostMainWindow = reinterpret_cast<WindowHandle>(window);
    refused = InstallMessageHooks(GetCurrentThreadId());
    Pump();
    g_seen.clear();
  }
  ~HookedWindow() {
    RemoveMessageHooks();
    DestroyWindow(window);
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
};

void ExpectSequence(const std::vector<Seen>& expected) {
  ASSERT_EQ(expected.size(), g_seen.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].message, g_seen[i].message) << "message " << i;
    EXPECT_EQ(expected[i].wParam, g_seen[i].wParam) << "message " << i;
  }
}

int ViewsMenuItems(HMENU bar) { return GetMenuItemCount(GetSubMenu(bar, kHostMenuPosition)); }

}  // namespace

TEST(MessageHooks, PostedMessagesTheModuleConsumesNeverReachTheWindow) {
  HookedWindow w;
  ASSERT_EQ(0, w.refused);
  ASSERT_TRUE(w.window != nullptr);
  const int soundBefore = Module().settings.SoundOn;
  ASSERT_TRUE(PostMessageA(w.window, WM_KEYDOWN, 'F', 0));
  ASSERT_TRUE(PostMessageA(w.window, kMsgHostFrame, 0, 0));
  ASSERT_TRUE(PostMessageA(w.window, WM_COMMAND, kCmdSoundOn, 0));
  ASSERT_TRUE(PostMessageA(w.window, WM_COMMAND, 999, 0));
  ASSERT_TRUE(PostMessageA(w.window, WM_INITMENU, reinterpret_cast<WPARAM>(w.bar), 0));
  HookedWindow::Pump();
  // The module's menu command is blanked in the hook record; everything else
  // passes: unbound keys, the frame message, foreign commands, the menu opening.
  ExpectSequence({{WM_KEYDOWN, 'F'}, {kMsgHostFrame, 0}, {WM_COMMAND, 999}, {WM_INITMENU, reinterpret_cast<WPARAM>(w.bar)}});
  EXPECT_EQ(1 - soundBefore, Module().settings.SoundOn);
  EXPECT_GT(Module().clock.runTime, 0.0);
}

TEST(MessageHooks, SentMessagesRunTheModuleOnceAndStillReachTheWindow) {
  HookedWindow w;
  ASSERT_EQ(0, w.refused);
  const int flyByBefore = Module().settings.FlyByActive;
  SendMessageA(w.window, WM_COMMAND, kCmdToggleFlyBy, 0);
  SendMessageA(w.window, WM_COMMAND, 999, 0);
  SendMessageA(w.window, kMsgHostFrame, 0, 0);
  // The call-window-procedure hook may look at a sent message but cannot
  // change it: the window gets it as sent, the module's command ran once.
  ExpectSequence({{WM_COMMAND, kCmdToggleFlyBy}, {WM_COMMAND, 999}, {kMsgHostFrame, 0}});
  EXPECT_EQ(1 - flyByBefore, Module().settings.FlyByActive);
}

TEST(MessageHooks, MenuOpeningAppendsTheModulesPopupToTheFourthMenu) {
  HookedWindow w;
  ASSERT_EQ(0, w.refused);
  const int before = ViewsMenuItems(w.bar);
  SendMessageA(w.window, WM_INITMENU, reinterpret_cast<WPARAM>(w.bar), 0);
  ExpectSequence({{WM_INITMENU, reinterpret_cast<WPARAM>(w.bar)}});
  ASSERT_EQ(before + 2, ViewsMenuItems(w.bar));
  HMENU views = GetSubMenu(w.bar, kHostMenuPosition);
  char caption[64] = {};
  GetMenuStringA(views, before + 1, caption, sizeof caption, MF_BYPOSITION);
  EXPECT_STREQ(kModuleMenuCaption, caption);
  EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), GetMenuState(views, before, MF_BYPOSITION) & MF_SEPARATOR);
  HMENU popup = GetSubMenu(views, before + 1);
  ASSERT_TRUE(popup != nullptr);
  EXPECT_EQ(kModuleMenuItemCount, GetMenuItemCount(popup));
}

TEST(MessageHooks, MessagesForOtherWindowsAreNotTheMenus) {
  HookedWindow w;
  ASSERT_EQ(0, w.refused);
  HWND other = CreateWindowA("SvHookTestMain", "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(other != nullptr);
  HookedWindow::Pump();
  g_seen.clear();
  const int flyByBefore = Module().settings.FlyByActive;
  SendMessageA(other, WM_COMMAND, kCmdToggleFlyBy, 0);
  ExpectSequence({{WM_COMMAND, kCmdToggleFlyBy}});
  EXPECT_EQ(flyByBefore, Module().settings.FlyByActive);
  DestroyWindow(other);
}

TEST(MessageHooks, HooksForAThreadThatDoesNotExistAreBothRefused) {
  ResetModuleState();
  EXPECT_EQ(3, InstallMessageHooks(0xFFFFFFF0u));
  RemoveMessageHooks();
}
