// The module's dialogs driven from a scenario: queued texts, checks and
// presses are applied one at a time, in order, to the module dialog on top
// (a press that opens a nested dialog hands the next ones to it), so the
// scenario can fill in a dialog as a user would instead of dismissing it.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inject.h"
#include "standin.h"

namespace {

enum ActionKind { kSet, kCheck, kPress, kLine };
struct Action {
  ActionKind kind;
  int id;
  int value;  // kLine: the scenario's line number
  char text[1024];
};
const int kActionCapacity = 64;
// On the heap: the image's data must stay below the host's fixed page.
Action* g_actions = nullptr;
int g_actionCount = 0;
int g_nextAction = 0;

const int kDrivenCapacity = 16;
HWND g_driven[kDrivenCapacity];  // open driven dialogs, the newest last
int g_drivenCount = 0;

UINT_PTR g_timer = 0;
const UINT kActionIntervalMs = 30;
int g_answer = IDOK;
DialogLineRunner g_runLine = nullptr;
int g_applying = 0;  // a line run from here pumps messages: no action inside another

bool Pending() { return g_nextAction < g_actionCount; }

HWND TopDialog() {
  for (int i = g_drivenCount - 1; i >= 0; --i)
    if (IsWindow(g_driven[i])) return IsWindowEnabled(g_driven[i]) ? g_driven[i] : nullptr;
  return nullptr;
}

// The list row whose first column reads text, selected as by a click.
bool SelectRow(HWND list, const char* text) {
  LVFINDINFOA find;
  std::memset(&find, 0, sizeof find);
  find.flags = LVFI_STRING;
  find.psz = text;
  int row = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  if (row < 0) return false;
  LVITEMA item;
  std::memset(&item, 0, sizeof item);
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return true;
}

void Apply(HWND dialog, const Action& a) {
  HWND control = GetDlgItem(dialog, a.id);
  char cls[64] = "";
  if (control) GetClassNameA(control, cls, sizeof cls);
  char quoted[kInjectTokenSize * 4 + 8];
  switch (a.kind) {
    case kSet:
      QuoteText(a.text, quoted, sizeof quoted);
      if (!control) {
        Rec("dialog-set id=%d missing", a.id);
      } else if (lstrcmpiA(cls, WC_LISTVIEWA) == 0) {
        Rec("dialog-set id=%d row=%s %s", a.id, quoted, SelectRow(control, a.text) ? "selected" : "absent");
      } else {
        SetWindowTextA(control, a.text);
        Rec("dialog-set id=%d text=%s", a.id, quoted);
      }
      break;
    case kCheck:
      if (!control) {
        Rec("dialog-check id=%d missing", a.id);
        break;
      }
      CheckDlgButton(dialog, a.id, a.value ? BST_CHECKED : BST_UNCHECKED);
      Rec("dialog-check id=%d checked=%d", a.id, a.value);
      break;
    case kPress:
      if (control && lstrcmpiA(cls, "Button") != 0) {
        // Not a button: a click of the left mouse button on it.
        Rec("dialog-press id=%d click", a.id);
        PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        PostMessageA(control, WM_LBUTTONUP, 0, 0);
      } else {
        Rec("dialog-press id=%d", a.id);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(a.id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
      }
      break;
    case kLine:
      if (g_runLine) g_runLine(a.text, a.value);
      break;
  }
}

void CALLBACK ActionTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!Pending()) {
    KillTimer(nullptr, g_timer);
    g_timer = 0;
    return;
  }
  HWND top = TopDialog();
  if (!top || g_applying) return;  // waits for the next module dialog
  g_applying = 1;
  Apply(top, g_actions[g_nextAction++]);
  g_applying = 0;
}

bool Queue(const Action& a) {
  if (!g_actions) g_actions = static_cast<Action*>(std::calloc(kActionCapacity, sizeof(Action)));
  if (!g_actions || g_actionCount >= kActionCapacity) return false;
  g_actions[g_actionCount++] = a;
  return true;
}

bool Id(const char* text, int* out) {
  char* end;
  long v = std::strtol(text, &end, 0);
  if (end == text || *end || v < 0 || v > 0xFFFF) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int DialogDriverTakes(HWND dialog) {
  if (!Pending() || g_drivenCount >= kDrivenCapacity) return 0;
  // Closed dialogs leave the list from its end.
  while (g_drivenCount > 0 && !IsWindow(g_driven[g_drivenCount - 1])) --g_drivenCount;
  g_driven[g_drivenCount++] = dialog;
  if (!g_timer) g_timer = SetTimer(nullptr, 0, kActionIntervalMs, ActionTimer);
  return 1;
}

int DialogDriverHolds(HWND dialog) {
  if (!Pending()) return 0;
  for (int i = 0; i < g_drivenCount; ++i)
    if (g_driven[i] == dialog) return 1;
  return 0;
}

int MessageBoxAnswer() { return g_answer; }

int CmdDialogSet(const char* id, const char* text) {
  Action a = {kSet, 0, 0, ""};
  if (!Id(id, &a.id)) return 0;
  std::snprintf(a.text, sizeof a.text, "%s", text);
  return Queue(a);
}

int CmdDialogCheck(int argc, InjectTokens args) {
  Action a = {kCheck, 0, 0, ""};
  if (argc != 2 || !Id(args[0], &a.id) || (std::strcmp(args[1], "0") && std::strcmp(args[1], "1"))) return 0;
  a.value = args[1][0] == '1';
  return Queue(a);
}

int CmdDialogPress(int argc, InjectTokens args) {
  Action a = {kPress, 0, 0, ""};
  if (argc != 1 || !Id(args[0], &a.id)) return 0;
  return Queue(a);
}

void SetDialogLineRunner(DialogLineRunner run) { g_runLine = run; }

int CmdDialogDo(const char* line, int lineNumber) {
  Action a = {kLine, 0, lineNumber, ""};
  if (std::strlen(line) >= sizeof a.text) return 0;
  std::snprintf(a.text, sizeof a.text, "%s", line);
  return Queue(a);
}

int CmdMessageBoxAnswer(int argc, InjectTokens args) {
  static const struct {
    const char* word;
    int id;
  } answers[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
  if (argc != 1) return 0;
  for (const auto& a : answers)
    if (!std::strcmp(args[0], a.word)) {
      g_answer = a.id;
      return 1;
    }
  return 0;
}

int CmdFileDialogAbs(const char* line) {
  // The path as written: a quoted one keeps its backslashes.
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  char path[MAX_PATH];
  int n = 0;
  const bool quoted = *p == '"';
  if (quoted) ++p;
  for (; *p && n < MAX_PATH - 1; ++p) {
    if (quoted ? *p == '"' : (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) break;
    path[n++] = *p;
  }
  path[n] = 0;
  // Absolute: a drive letter or a UNC name.
  const bool absolute = (path[0] && path[1] == ':' && path[2] == '\\') || (path[0] == '\\' && path[1] == '\\');
  if (!absolute || std::strlen(path) >= sizeof g_options.fileDialogAnswer) return 0;
  std::snprintf(g_options.fileDialogAnswer, sizeof g_options.fileDialogAnswer, "%s", path);
  return 1;
}

int FileDialogAnswerIsAbsolute() {
  const char* p = g_options.fileDialogAnswer;
  return (p[0] && p[1] == ':') || (p[0] == '\\' && p[1] == '\\');
}
