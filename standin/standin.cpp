// The stand-in's program: its windows, its message loop, the dismissal of
// modal boxes, and the guard that turns a crash into a record line.
//   standin.exe <root folder> <scenario file> <record file>
#include <cstdio>
#include <cstring>

#include "inject.h"
#include "standin.h"

#include <commdlg.h>
#include <dlgs.h>

Options g_options;
HWND g_mainWindow = nullptr;
HWND g_childWindow = nullptr;
HMODULE g_module = nullptr;
char g_rootDir[MAX_PATH];
int g_frameMessagesSeen = 0;
int g_inFrame = 0;

namespace {

const UINT kFrameMessage = 1126;
const UINT_PTR kFramesTimerId = 1126;
HHOOK g_cbtHook = nullptr;

// ---- crash guard ----
void* g_guardBuffer[5];
volatile int g_guardActive = 0;
volatile DWORD g_guardCode = 0;
volatile DWORD g_guardAddress = 0;

void DescribeAddress(DWORD address, char* out, int size) {
  HMODULE m = nullptr;
  char path[MAX_PATH] = "";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(address), &m) &&
      GetModuleFileNameA(m, path, sizeof path)) {
    const char* base = std::strrchr(path, '\\');
    std::snprintf(out, size, "%s+%lX", base ? base + 1 : path,
                  static_cast<unsigned long>(address - reinterpret_cast<DWORD>(m)));
  } else {
    std::snprintf(out, size, "%08lX", static_cast<unsigned long>(address));
  }
}

void GuardLanding() { __builtin_longjmp(g_guardBuffer, 1); }

LONG WINAPI LastChanceFilter(EXCEPTION_POINTERS* info) {
  DWORD code = info->ExceptionRecord->ExceptionCode;
  DWORD address = reinterpret_cast<DWORD>(info->ExceptionRecord->ExceptionAddress);
  if (g_guardActive) {
    g_guardActive = 0;
    g_guardCode = code;
    g_guardAddress = address;
    info->ContextRecord->Eip = reinterpret_cast<DWORD>(GuardLanding);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  char where[MAX_PATH + 32];
  DescribeAddress(address, where, sizeof where);
  Rec("crash code=%08lX at=%s", static_cast<unsigned long>(code), where);
  Rec("end crashed");
  RecordClose();
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

DWORD ReadSehHead() {
  DWORD v;
  asm volatile("movl %%fs:0, %0" : "=r"(v));
  return v;
}
void WriteSehHead(DWORD v) { asm volatile("movl %0, %%fs:0" : : "r"(v) : "memory"); }

// ---- modal boxes ----
struct HandledDialog {
  HWND window;
  int sweeps;  // sweeps that still found it open
};
const int kHandledCapacity = 64;
HandledDialog g_handled[kHandledCapacity];

HandledDialog* FindHandled(HWND w) {
  for (HandledDialog& h : g_handled)
    if (h.window == w) return &h;
  return nullptr;
}
void MarkHandled(HWND w, bool on) {
  HandledDialog* h = FindHandled(on ? nullptr : w);
  if (h) *h = {on ? w : nullptr, 0};
}

BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return TRUE;
}

BOOL CALLBACK RecordChild(HWND child, LPARAM) {
  char cls[64] = "", text[512] = "", quoted[1100];
  GetClassNameA(child, cls, sizeof cls);
  GetWindowTextA(child, text, sizeof text);
  QuoteText(text, quoted, sizeof quoted);
  LRESULT checked = lstrcmpiA(cls, "Button") == 0 ? SendMessageA(child, BM_GETCHECK, 0, 0) : 0;
  Rec("dialog-control id=%d class=%s checked=%d text=%s", GetDlgCtrlID(child), cls, static_cast<int>(checked),
      quoted);
  return TRUE;
}

void DismissDialog(HWND w) {
  if (FindHandled(w)) return;
  char cls[32] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0) return;
  MarkHandled(w, true);
  char caption[256] = "", text[1024] = "", qc[600], qt[2200];
  GetWindowTextA(w, caption, sizeof caption);
  QuoteText(caption, qc, sizeof qc);
  int controls = 0;
  EnumChildWindows(w, CountChild, reinterpret_cast<LPARAM>(&controls));
  // Message boxes are built by user32 from its own template (Wine leaves
  // their instance null); the module's dialogs and the common dialogs
  // belong to other modules.
  HMODULE from = reinterpret_cast<HMODULE>(GetWindowLongPtrA(w, GWLP_HINSTANCE));
  HWND textControl = GetDlgItem(w, 0xFFFF);
  if ((from == nullptr || from == GetModuleHandleA("user32.dll")) && textControl) {
    GetWindowTextA(textControl, text, sizeof text);
    QuoteText(text, qt, sizeof qt);
    Rec("messagebox %s caption=%s", qt, qc);
    PostMessageA(w, WM_COMMAND, MessageBoxAnswer(), 0);
    return;
  }
  char fromName[MAX_PATH] = "?";
  char fromPath[MAX_PATH];
  if (from && GetModuleFileNameA(from, fromPath, sizeof fromPath)) {
    const char* slash = std::strrchr(fromPath, '\\');
    std::snprintf(fromName, sizeof fromName, "%s", slash ? slash + 1 : fromPath);
  }
  // A file dialog with no name typed in ignores OK.
  const bool fileDialog = lstrcmpiA(fromName, "comdlg32.dll") == 0;
  bool ok = g_options.dialogsOk && !fileDialog;
  if (fileDialog && g_options.fileDialogAnswer[0]) {
    // As a user would: the full name typed into the file name field, then OK.
    char typed[MAX_PATH * 2];
    if (FileDialogAnswerIsAbsolute())
      std::snprintf(typed, sizeof typed, "%s", g_options.fileDialogAnswer);
    else
      std::snprintf(typed, sizeof typed, "%s\\%s", g_rootDir, g_options.fileDialogAnswer);
    SendMessageA(w, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(typed));
    SendMessageA(w, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(typed));
    char quotedName[MAX_PATH * 4];
    QuoteText(typed, quotedName, sizeof quotedName);
    Rec("file-dialog typed %s", quotedName);
    ok = true;
  }
  if (!fileDialog && DialogDriverTakes(w)) {
    Rec("dialog caption=%s from=%s controls=%d driven", qc, fromName, controls);
    if (g_options.dialogControls) EnumChildWindows(w, RecordChild, 0);
    return;
  }
  Rec("dialog caption=%s from=%s controls=%d dismissed=%s", qc, fromName, controls, ok ? "ok" : "cancel");
  if (g_options.dialogControls) EnumChildWindows(w, RecordChild, 0);
  PostMessageA(w, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
}

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) DismissDialog(reinterpret_cast<HWND>(wParam));
  if (code == HCBT_DESTROYWND) MarkHandled(reinterpret_cast<HWND>(wParam), false);
  return CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

// A box that is shown without being activated is found by this sweep,
// which modal loops run too (they dispatch thread timers).
BOOL CALLBACK SweepWindow(HWND w, LPARAM) {
  if (!IsWindowVisible(w)) return TRUE;
  HandledDialog* h = FindHandled(w);
  if (!h) {
    DismissDialog(w);
    return TRUE;
  }
  // Dismissed but still open: insist, more firmly each second.
  if (DialogDriverHolds(w)) h->sweeps = 0;
  ++h->sweeps;
  if (h->sweeps == 4) {
    Rec("dialog still open, cancelling");
    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
  } else if (h->sweeps == 8) {
    Rec("dialog still open, closing");
    PostMessageA(w, WM_CLOSE, 0, 0);
  } else if (h->sweeps == 12) {
    Rec("dialog still open, ending");
    EndDialog(w, IDCANCEL);
  }
  return TRUE;
}
void CALLBACK SweepTimer(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), SweepWindow, 0); }

// ---- window procedures ----
const char* InputName(UINT m) {
  switch (m) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case 0xFE00: return "JOYBUTTONDOWN";
    case 0xFE01: return "JOYBUTTONUP";
  }
  return nullptr;
}

LRESULT CommonProc(const char* who, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kFrameMessage) {
    ++g_frameMessagesSeen;
    if (!g_inFrame) Rec("wndproc %s 1126", who);
    return 0;
  }
  if (const char* name = InputName(m)) {
    if (m == WM_MOUSEWHEEL)
      Rec("wndproc %s %s %d", who, name, static_cast<int>(static_cast<short>(HIWORD(wp))));
    else if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m >= 0xFE00)
      Rec("wndproc %s %s %u", who, name, static_cast<unsigned>(wp));
    else
      Rec("wndproc %s %s %d,%d", who, name, static_cast<int>(static_cast<short>(LOWORD(lp))),
          static_cast<int>(static_cast<short>(HIWORD(lp))));
    return 0;
  }
  switch (m) {
    case WM_TIMER:
      // The host's frame timer: modal loops dispatch it too.
      if (wp != kFramesTimerId) break;
      PostMessageA(g_options.frameToMain ? g_mainWindow : g_childWindow, kFrameMessage, 0, 0);
      return 0;
    case WM_COMMAND:
      Rec("wndproc %s WM_COMMAND %u", who, static_cast<unsigned>(LOWORD(wp)));
      return 0;
    case WM_INITMENU:
      Rec("wndproc %s WM_INITMENU", who);
      return 0;
    case WM_NCLBUTTONDOWN:
      // Never start the system menu's modal loop.
      Rec("wndproc %s WM_NCLBUTTONDOWN %u", who, static_cast<unsigned>(wp));
      return 0;
    case WM_SYSCOMMAND:
      return 0;
    case WM_CLOSE:
      return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CommonProc("main", w, m, wp, lp); }
LRESULT CALLBACK ChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CommonProc("child", w, m, wp, lp); }

HMENU BuildMenuBar(int menus) {
  static const char* const kTop[] = {"&Flights", "&World", "&Aircraft", "&Views", "&Options", "&Help"};
  static const char* const kItems[][2] = {{"&Select Flight...", "&Save Flight..."},
                                          {"&Time and Season...", "&Weather..."},
                                          {"&Select Aircraft...", "&Fuel and Payload..."},
                                          {"&View Mode", "&New View"},
                                          {"&Settings", "&Controls"},
                                          {"&Contents", "&About"}};
  HMENU bar = CreateMenu();
  for (int i = 0; i < menus && i < 6; ++i) {
    HMENU popup = CreatePopupMenu();
    for (int j = 0; j < 2; ++j) AppendMenuA(popup, MF_STRING, 40000 + i * 10 + j, kItems[i][j]);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), kTop[i]);
  }
  return bar;
}

bool CreateWindows(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = g_options.noMainWindow ? "FS98OTHER" : "FS98MAIN";
  if (!RegisterClassA(&wc)) return false;
  wc.lpfnWndProc = ChildProc;
  wc.lpszClassName = "FS98CHILD";
  if (!RegisterClassA(&wc)) return false;

  int menus = g_options.menus;
  g_mainWindow = CreateWindowExA(0, g_options.noMainWindow ? "FS98OTHER" : "FS98MAIN", "Flight Simulator",
                                 WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, BuildMenuBar(menus), instance, nullptr);
  if (!g_mainWindow) return false;
  ShowWindow(g_mainWindow, SW_SHOW);
  RECT r;
  GetClientRect(g_mainWindow, &r);
  g_childWindow = CreateWindowExA(0, "FS98CHILD", "", WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom, g_mainWindow,
                                  nullptr, instance, nullptr);
  if (!g_childWindow) return false;
  Rec("window main class=%s menus=%d", g_options.noMainWindow ? "FS98OTHER" : "FS98MAIN", menus);
  Rec("window child class=FS98CHILD");
  return true;
}

void SetDefaultOptions() {
  std::memset(&g_options, 0, sizeof g_options);
  g_options.menus = 6;
  g_options.layoutMode = 3;
  g_options.recordViews = 1;
  g_options.recordTower = 1;
  g_options.clockStartMs = 100000.0;
  g_options.trafficCapacity = 600;
  std::strcpy(g_options.moduleFile, "Modules\\Sightvantage2004.dll");
}

}  // namespace

int GuardedCall(void (*fn)(void*), void* arg, const char* what) {
  static volatile DWORD sehHead;
  sehHead = ReadSehHead();
  if (__builtin_setjmp(g_guardBuffer)) {
    WriteSehHead(sehHead);
    char where[MAX_PATH + 32];
    DescribeAddress(g_guardAddress, where, sizeof where);
    Rec("crash in=%s code=%08lX at=%s", what, static_cast<unsigned long>(g_guardCode), where);
    return 0;
  }
  g_guardActive = 1;
  fn(arg);
  g_guardActive = 0;
  return 1;
}

void PumpMessages() {
  MSG m;
  for (int i = 0; i < 100000; ++i) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return;
    DispatchMessageA(&m);
  }
  Rec("pump limit reached");
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: standin.exe <root folder> <scenario file> <record file>\n");
    return 2;
  }
  if (!RecordOpen(argv[3])) {
    std::fprintf(stderr, "standin: cannot write %s\n", argv[3]);
    return 2;
  }
  std::snprintf(g_rootDir, sizeof g_rootDir, "%s", argv[1]);
  size_t n = std::strlen(g_rootDir);
  while (n > 0 && (g_rootDir[n - 1] == '\\' || g_rootDir[n - 1] == '/')) g_rootDir[--n] = 0;
  Rec("standin start");
  SetDefaultOptions();
  InjectDefaults();
  InjectScan(argv[2]);
  if (!ReadOptions(argv[2])) {
    Rec("scenario unreadable");
    Rec("end");
    RecordClose();
    return 2;
  }
  g_clockMs = g_options.clockStartMs;
  SetUnhandledExceptionFilter(LastChanceFilter);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

  Rec("hostfix %s", HostFixedAddressesOk() ? "ok" : "failed");
  HostStateInit();

  // The real cursor stays off the windows: no stray mouse messages.
  SetCursorPos(1020, 760);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!CreateWindows(instance)) {
    Rec("windows failed error=%lu", GetLastError());
    Rec("end");
    RecordClose();
    return 2;
  }
  g_cbtHook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
  Rec("cbt-hook %s", g_cbtHook ? "ok" : "failed");
  SetTimer(nullptr, 0, 250, SweepTimer);
  if (g_options.framesTimerMs) SetTimer(g_mainWindow, kFramesTimerId, static_cast<UINT>(g_options.framesTimerMs), nullptr);

  if (!g_options.noAcontain) {
    char exeDir[MAX_PATH];
    GetModuleFileNameA(nullptr, exeDir, sizeof exeDir);
    char* slash = std::strrchr(exeDir, '\\');
    if (slash) *slash = 0;
    LoadTrafficContainer(exeDir);
  }
  PumpMessages();

  int status = RunScenario(argv[2]);
  Rec("end");
  RecordClose();
  return status;
}
