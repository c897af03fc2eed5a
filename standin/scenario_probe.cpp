// The stand-in's own checks (modal boxes that must come back, a crash on
// purpose) and the scenery objects of G3D.DLL.
#include <cstdint>

#include "scenario.h"

#include <commdlg.h>

namespace {

// ---- the stand-in's own modal boxes, to prove that none of them can block ----
INT_PTR CALLBACK ProbeDialogProc(HWND w, UINT m, WPARAM wp, LPARAM) {
  // TRUE leaves it to Windows to put the focus on the first control that can take it.
  if (m == WM_INITDIALOG) return TRUE;
  // Escape and the close box arrive as IDCANCEL as well, so they end the dialog like the button.
  if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    // The button's id becomes the result of DialogBoxIndirectParamA: 1 for OK, 2 for Cancel.
    EndDialog(w, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

int ProbeDialogs(const Line&, int) {
  DWORD start = GetTickCount();
  int box = MessageBoxA(nullptr, "probe box", nullptr, MB_OK);
  Rec("probe messagebox returned=%d", box);

  // Must start as an empty string, since the dialogs read it as the name to propose. It is not
  // cleared between the two calls, so a name chosen in the first is proposed in the second.
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = g_mainWindow;
  // The list of label and pattern pairs ends with two zeros: the one written here and the
  // literal's own.
  ofn.lpstrFilter = "View presets (*.vpf)\0*.vpf\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = g_rootDir;
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
  Rec("probe open-file returned=%d", GetOpenFileNameA(&ofn) ? 1 : 0);
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
  Rec("probe save-file returned=%d", GetSaveFileNameA(&ofn) ? 1 : 0);

  // A template dialog with an OK and a Cancel button and a label.
  alignas(4) WORD t[256] = {};
  // The template is built by hand as 16-bit words, with wide text even for the A function.
  // Finished, it takes 182 of the 512 bytes; longer texts or more items must still fit.
  DLGTEMPLATE* d = reinterpret_cast<DLGTEMPLATE*>(t);
  d->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  // Must equal the number of items written below, as Windows reads that many.
  d->cdit = 3;
  d->cx = 160;
  d->cy = 60;
  WORD* p = reinterpret_cast<WORD*>(d + 1);
  *p++ = 0;  // no menu
  *p++ = 0;  // standard class
  for (const char* c = "Probe dialog"; *c; ++c) *p++ = static_cast<WORD>(*c);
  *p++ = 0;
  *p++ = 8;
  // The point size and this font name are expected after the title only because DS_SETFONT is in
  // the style.
  for (const char* c = "MS Shell Dlg"; *c; ++c) *p++ = static_cast<WORD>(*c);
  *p++ = 0;
  struct Item {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD cls;
    const char* text;
  };
  const Item items[3] = {{WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8, 140, 10, 0xFFFF, 0x0082, "Label"},
                         {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 20, 36, 50, 14, IDOK, 0x0080, "OK"},
                         {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 90, 36, 50, 14, IDCANCEL, 0x0080, "Cancel"}};
  for (const Item& it : items) {
    // Each item must start on a multiple of 4, or Windows misreads it. The OK item ends at byte
    // 142, so the Cancel item starts at 144.
    p = reinterpret_cast<WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
    DLGITEMTEMPLATE* di = reinterpret_cast<DLGITEMTEMPLATE*>(p);
    di->style = it.style;
    di->x = it.x;
    di->y = it.y;
    di->cx = it.cx;
    di->cy = it.cy;
    di->id = it.id;
    // After the fixed part, FFFF says that a class number follows instead of a class name: 0080 is
    // a button and 0082 a static label.
    p = reinterpret_cast<WORD*>(di + 1);
    *p++ = 0xFFFF;
    *p++ = it.cls;
    for (const char* c = it.text; *c; ++c) *p++ = static_cast<WORD>(*c);
    *p++ = 0;
    *p++ = 0;  // no creation data
  }
  // Returns only after EndDialog, or with -1 at once if Windows rejects the template.
  INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), d, g_mainWindow, ProbeDialogProc, 0);
  Rec("probe dialog returned=%d", static_cast<int>(r));
  // Real time, for a person reading the record; tests do not look at it.
  Rec("probe took-ms=%lu", static_cast<unsigned long>(GetTickCount() - start));
  return 1;
}

// A crash on purpose, to show that a misbehaving call is recorded.
void CrashOnPurpose(void*) {
  // Windows keeps the lowest addresses unmapped, so the write faults. Volatile stops the compiler
  // from seeing the constant and dropping or changing the write.
  static volatile uintptr_t unmapped = 0x10;
  *reinterpret_cast<volatile int*>(unmapped) = 1;
}

int ProbeCrash(const Line& l, int first) {
  // With "unguarded" the fault is raised outside GuardedCall; any other word is refused. Without a
  // word, "returned" is recorded only if the guard reports that the call came back.
  if (Is(l, first, "unguarded"))
    CrashOnPurpose(nullptr);
  else if (l.count > first)
    return 0;
  else if (GuardedCall(CrashOnPurpose, nullptr, "probe-crash"))
    Rec("probe-crash returned");
  return 1;
}

int SceneryPlaceLine(const Line& l, int first) {
  double east, north;
  // Bad numbers refuse the line, while an unknown object name gets a message of its own below.
  if (!ParseDouble(l.token[first + 1], &east) || !ParseDouble(l.token[first + 2], &north)) return 0;
  return SceneryPlace(l.token[first], east, north) ? 1 : Bad("scenery: platform or building");
}

int SceneryRemoveLine(const Line& l, int first) {
  return SceneryRemove(l.token[first]) ? 1 : Bad("scenery: platform or building");
}

const long kGridLimit = 50000;

int SceneryGridLine(const Line& l, int first) {
  long n;
  double spacing;
  // Written as !(spacing > 0) so that a NaN is refused together with zero and negative spacing. N
  // may be 0.
  if (!ParseInt(l.token[first], &n) || n < 0 || n > kGridLimit || !ParseDouble(l.token[first + 1], &spacing) ||
      !(spacing > 0))
    return 0;
  return SceneryGrid(static_cast<int>(n), spacing) ? 1 : Bad("scenery grid: out of memory");
}

int SceneryVariedLine(const Line& l, int first) {
  long n, seed;
  if (!ParseInt(l.token[first], &n) || n < 0 || n > kGridLimit || !ParseInt(l.token[first + 1], &seed) || seed < 0)
    return 0;
  return SceneryVaried(static_cast<int>(n), static_cast<uint32_t>(seed)) ? 1 : Bad("scenery varied: out of memory");
}

const CommandRow kRows[] = {
    {"probe-dialogs", "probe-dialogs", 0, 0, ProbeDialogs},
    {"probe-crash", "probe-crash [unguarded]", 0, 1, ProbeCrash},
    {"scenery place", "scenery place NAME EAST NORTH", 3, 3, SceneryPlaceLine},
    {"scenery remove", "scenery remove NAME", 1, 1, SceneryRemoveLine},
    {"scenery grid", "scenery grid N SPACING", 2, 2, SceneryGridLine},
    {"scenery varied", "scenery varied N SEED", 2, 2, SceneryVariedLine},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
