// The real preset file dialogs under Wine, answered by a hook on this thread
// as a user would: it reads what the dialog shows, types a name, presses OK.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/platform.h"

namespace {

struct DialogSeen {
  std::string title;
  std::vector<std::string> filters;
  std::string folder;
  HWND owner = nullptr;
  int shown = 0;
};

HHOOK g_hook;
DialogSeen g_seen;
std::string g_answer;  // empty: Cancel

HWND g_dialog;
UINT_PTR g_timer;

// Runs from the dialog's own modal loop once it has settled.
void CALLBACK InspectAndAnswer(HWND, UINT, UINT_PTR, DWORD) {
  KillTimer(nullptr, g_timer);
  HWND w = g_dialog;
  char text[MAX_PATH] = "";
  GetWindowTextA(w, text, sizeof text);
  g_seen.title = text;
  HWND filter = GetDlgItem(w, cmb1);
  const int n = static_cast<int>(SendMessageA(filter, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    SendMessageA(filter, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    g_seen.filters.push_back(text);
  }
  text[0] = 0;
  SendMessageA(w, CDM_GETFOLDERPATH, sizeof text, reinterpret_cast<LPARAM>(text));
  g_seen.folder = text;
  g_seen.owner = GetWindow(w, GW_OWNER);
  if (!g_answer.empty()) {
    SendMessageA(w, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(g_answer.c_str()));
    SendMessageA(w, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(g_answer.c_str()));
  }
  PostMessageA(w, WM_COMMAND, g_answer.empty() ? IDCANCEL : IDOK, 0);
}

LRESULT CALLBACK AnswerDialog(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND w = reinterpret_cast<HWND>(wParam);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) == "#32770" && GetDlgItem(w, cmb1) != nullptr && g_seen.shown++ == 0) {
      g_dialog = w;
      g_timer = SetTimer(nullptr, 0, 100, InspectAndAnswer);
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

std::string TempFolder() {
  char t[MAX_PATH];
  DWORD n = GetTempPathA(sizeof t, t);
  std::string folder(t, n);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

struct DialogRun {
  int result = 0;
  std::string path;
};

DialogRun RunDialog(int save, const std::string& folder, const std::string& answer, int pathSize = MAX_PATH) {
  g_seen = DialogSeen();
  g_answer = answer;
  HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  g_hook = SetWindowsHookExA(WH_CBT, AnswerDialog, nullptr, GetCurrentThreadId());
  std::vector<char> path(static_cast<size_t>(pathSize > 0 ? pathSize : 1), 'x');
  DialogRun run;
  run.result = PlatformPresetFileDialog(reinterpret_cast<WindowHandle>(owner), save, folder.c_str(), path.data(), pathSize);
  UnhookWindowsHookEx(g_hook);
  EXPECT_EQ(g_seen.owner, owner);
  DestroyWindow(owner);
  if (run.result) run.path = path.data();
  return run;
}

}  // namespace

TEST(PresetFileDialog, OpenShowsTitleFilterAndFolderAndGivesTheChosenPath) {
  const std::string folder = TempFolder();
  const std::string file = folder + "\\sv_dialog_open.vpf";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  DialogRun run = RunDialog(0, folder, file);
  EXPECT_EQ(g_seen.title, "Open file");
  EXPECT_EQ(g_seen.filters, std::vector<std::string>{"SightvantagePro View File (*.vpf)"});
  EXPECT_EQ(lstrcmpiA(g_seen.folder.c_str(), folder.c_str()), 0) << g_seen.folder;
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(lstrcmpiA(run.path.c_str(), file.c_str()), 0) << run.path;
  std::remove(file.c_str());
}

TEST(PresetFileDialog, SaveAddsTheDefaultExtension) {
  const std::string folder = TempFolder();
  DialogRun run = RunDialog(1, folder, folder + "\\sv_dialog_new_views");
  EXPECT_EQ(g_seen.title, "Save file");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(lstrcmpiA(run.path.c_str(), (folder + "\\sv_dialog_new_views.vpf").c_str()), 0) << run.path;
}

TEST(PresetFileDialog, CancelOrATooSmallBufferGiveNothing) {
  const std::string folder = TempFolder();
  EXPECT_EQ(RunDialog(0, folder, "").result, 0);
  EXPECT_EQ(RunDialog(1, "", "").result, 0);  // no initial folder
  EXPECT_EQ(RunDialog(1, folder, folder + "\\sv_dialog_long_name", 8).result, 0);
}
