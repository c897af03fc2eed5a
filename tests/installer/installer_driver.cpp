// Drives the installer's pages as a pilot would, for the Wine test of the
// folder page:  installer_driver SETUP.exe STEP...
// Steps (each waits up to 20 s for what it needs):
//   text ID         prints the text of the page's control ID
//   set ID TEXT     sets the page's control ID to TEXT
//   click ID        presses the installer window's button ID (1 Next, 2 Cancel)
//   message ANSWER  waits for a message box, prints its text, presses ANSWER
//                   (ok, yes, no, retry or cancel)
//   header          prints the installer window's header title (control 1037)
//   page ID         waits until the page shows a control ID
//   exit            waits for the installer to end and prints its exit code
// Prints one line per step; exit code 0 when every step found its window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

DWORD g_process = 0;

struct Found {
  HWND main;     // the installer's window (its Next button is control 1)
  HWND message;  // a message box of the installer, or null
};

BOOL CALLBACK TopWindow(HWND w, LPARAM data) {
  Found* f = reinterpret_cast<Found*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != g_process || !IsWindowVisible(w)) return TRUE;
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0) return TRUE;
  if (GetWindow(w, GW_OWNER) == nullptr && GetDlgItem(w, 1) && GetDlgItem(w, 2))
    f->main = w;
  else
    f->message = w;
  return TRUE;
}

Found Windows() {
  Found f = {nullptr, nullptr};
  EnumWindows(TopWindow, reinterpret_cast<LPARAM>(&f));
  return f;
}

// The page: the installer window's child dialog that holds the control.
HWND PageControl(HWND main, int id) {
  for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(child)) continue;
    if (HWND c = GetDlgItem(child, id)) return c;
  }
  return nullptr;
}

template <typename F>
bool WaitFor(F ready) {
  for (int i = 0; i < 400; ++i) {
    if (ready()) return true;
    Sleep(50);
  }
  return false;
}

BOOL CALLBACK MessageText(HWND w, LPARAM data) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "Static") == 0) {
    char text[1024] = {};
    SendMessageA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::string* s = reinterpret_cast<std::string*>(data);
    if (text[0]) *s += (s->empty() ? "" : " ") + std::string(text);
  }
  return TRUE;
}

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string command = std::string("\"") + argv[1] + "\"";
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("cannot start %s\n", argv[1]);
    return 1;
  }
  g_process = pi.dwProcessId;
  int failed = 0;
  for (int i = 2; i < argc && !failed; ++i) {
    const char* step = argv[i];
    Found f = {};
    auto main = [&] { return (f = Windows()).main != nullptr; };
    if (!std::strcmp(step, "text") && i + 1 < argc) {
      int id = std::atoi(argv[++i]);
      HWND c = nullptr;
      if (!WaitFor([&] { return main() && (c = PageControl(f.main, id)) != nullptr; })) {
        failed = 1;
        break;
      }
      char text[1024] = {};
      // Another process's control answers WM_GETTEXT, not GetWindowText.
      SendMessageA(c, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
      std::printf("text %d %s\n", id, text);
    } else if (!std::strcmp(step, "set") && i + 2 < argc) {
      int id = std::atoi(argv[++i]);
      const char* text = argv[++i];
      HWND c = nullptr;
      if (!WaitFor([&] { return main() && (c = PageControl(f.main, id)) != nullptr; })) {
        failed = 1;
        break;
      }
      SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
      std::printf("set %d %s\n", id, text);
    } else if (!std::strcmp(step, "page") && i + 1 < argc) {
      int id = std::atoi(argv[++i]);
      if (!WaitFor([&] { return main() && PageControl(f.main, id) != nullptr; })) {
        failed = 1;
        break;
      }
      std::printf("page %d\n", id);
    } else if (!std::strcmp(step, "click") && i + 1 < argc) {
      int id = std::atoi(argv[++i]);
      if (!WaitFor([&] { return main() && IsWindowEnabled(GetDlgItem(f.main, id)); })) {
        failed = 1;
        break;
      }
      PostMessageA(f.main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(f.main, id)));
      std::printf("click %d\n", id);
      Sleep(300);
    } else if (!std::strcmp(step, "message") && i + 1 < argc) {
      const char* answer = argv[++i];
      int id = !std::strcmp(answer, "yes")     ? IDYES
               : !std::strcmp(answer, "no")    ? IDNO
               : !std::strcmp(answer, "retry") ? IDRETRY
               : !std::strcmp(answer, "cancel") ? IDCANCEL
                                                : IDOK;
      if (!WaitFor([&] { return (f = Windows()).message != nullptr; })) {
        failed = 1;
        break;
      }
      std::string text;
      EnumChildWindows(f.message, MessageText, reinterpret_cast<LPARAM>(&text));
      std::printf("message %s\n", OneLine(text).c_str());
      PostMessageA(f.message, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(f.message, id)));
      Sleep(300);
    } else if (!std::strcmp(step, "header")) {
      if (!WaitFor(main)) {
        failed = 1;
        break;
      }
      Sleep(500);  // the page's header is set once its work ends
      char text[256] = {};
      SendMessageA(GetDlgItem(f.main, 1037), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
      std::printf("header %s\n", text);
    } else if (!std::strcmp(step, "exit")) {
      if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
        failed = 1;
        break;
      }
      DWORD code = 0;
      GetExitCodeProcess(pi.hProcess, &code);
      std::printf("exit %lu\n", static_cast<unsigned long>(code));
    } else {
      std::printf("unknown step %s\n", step);
      failed = 1;
    }
    std::fflush(stdout);
  }
  if (failed) {
    std::printf("step %s: not found in time\n", argv[argc - 1]);
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return failed;
}
