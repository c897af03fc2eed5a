// The key assignment dialogs: the list of bindings, the command list for a
// new one, and the capture of the input a binding is to use. They edit the
// module's live table, so changes take effect at once.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "host/platform_window.h"
#include "host/window_messages.h"
#include "input/input_codes.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "ui/dialog_ids.h"
#include "ui/key_list.h"
#include "win32/dialog_support.h"
#include "win32/module_dialogs.h"

namespace {

const char kBindingProperty[] = "KEY";
const char kStaticProcProperty[] = "PROC";
const UINT_PTR kJoystickTimer = 0;
const UINT kJoystickTimerMs = 100;

void InsertColumn(HWND list, int index, const KeyListColumn& column) {
  LVCOLUMNA c;
  std::memset(&c, 0, sizeof c);
  c.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  c.fmt = LVCFMT_LEFT;
  c.cx = column.width;
  c.pszText = const_cast<char*>(column.title);
  c.iSubItem = index;
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&c));
}

void SetCell(HWND list, int row, int column, const char* text) {
  LVITEMA item;
  std::memset(&item, 0, sizeof item);
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text);
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void AppendRow(HWND list, const char* text, void* data) {
  LVITEMA item;
  std::memset(&item, 0, sizeof item);
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<char*>(text);
  item.lParam = reinterpret_cast<LPARAM>(data);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// The one selected row, or -1 when none or several are selected.
int SelectedRow(HWND list) {
  if (SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return -1;
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void* RowData(HWND list, int row) {
  LVITEMA item;
  std::memset(&item, 0, sizeof item);
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<void*>(item.lParam);
}

// ---- Key capture.

const char kHeldProperty[] = "HELD";

// What one capture dialog keeps while it is open.
struct CaptureSession {
  KeyBinding* binding;
  CaptureHeld held;
};

// Presses are passed on as well as releases: a key held since the opening
// counts again only after a new press. A press is handed over at once: a
// posted Enter or Escape would meet the dialog manager, which takes it as a
// button.
LRESULT CALLBACK CaptureStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kMsgJoyButtonDown:
      SendMessageA(GetParent(window), message, wParam, lParam);
      return 0;
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case kMsgJoyButtonUp:
      PostMessageA(GetParent(window), message, wParam, lParam);
      return 0;
    case WM_GETDLGCODE:
      // Enter, Escape, Tab and the arrows too, rather than to the dialog manager.
      return DLGC_WANTALLKEYS;
    default: break;
  }
  WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropA(window, kStaticProcProperty));
  return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                  : DefWindowProcA(window, message, wParam, lParam);
}

int KeyHeldNow(int vk) { return (GetKeyState(vk) & 0x8000) != 0 || (GetAsyncKeyState(vk) & 0x8000) != 0; }

// Keys, mouse buttons and joystick buttons held at this moment.
void MarkHeldInputs(CaptureHeld* held) {
  ClearCaptureHeld(held);
  for (int vk = 1; vk < 256; ++vk)
    if (KeyHeldNow(vk)) MarkHeldAtOpening(held, vk);
  if (KeyHeldNow(VK_LBUTTON)) MarkHeldAtOpening(held, kMouseButtonLeft);
  if (KeyHeldNow(VK_RBUTTON)) MarkHeldAtOpening(held, kMouseButtonRight);
  if (KeyHeldNow(VK_MBUTTON)) MarkHeldAtOpening(held, kMouseButtonMiddle);
  for (int s = 0; s < kJoystickSlots; ++s)
    for (int b = 0; b < kJoystickButtons; ++b)
      if (JoystickButtonHeld(JoystickButtonCode(s, b))) MarkHeldAtOpening(held, JoystickButtonCode(s, b));
}

void StartCapture(HWND dialog, CaptureSession* session) {
  SetPropA(dialog, kBindingProperty, session->binding);
  SetPropA(dialog, kHeldProperty, &session->held);
  // Twice: both button arrays then hold the present state, so a button held
  // since before the dialog opened reports nothing old.
  PollJoysticks();
  PollJoysticks();
  MarkHeldInputs(&session->held);
  SetJoystickCaptureOpen(1);
  SetCapture(dialog);
  HWND text = GetDlgItem(dialog, IDC_CAPTURE_TEXT);
  if (text) {
    LONG_PTR previous = SetWindowLongPtrA(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CaptureStaticProc));
    SetPropA(text, kStaticProcProperty, reinterpret_cast<HANDLE>(previous));
  }
  SetTimer(dialog, kJoystickTimer, kJoystickTimerMs, nullptr);
}

void EndCapture(HWND dialog) {
  KillTimer(dialog, kJoystickTimer);
  SetJoystickCaptureOpen(0);
  RemovePropA(dialog, kBindingProperty);
  RemovePropA(dialog, kHeldProperty);
  HWND text = GetDlgItem(dialog, IDC_CAPTURE_TEXT);
  HANDLE previous = text ? GetPropA(text, kStaticProcProperty) : nullptr;
  if (previous) {
    SetWindowLongPtrA(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(text, kStaticProcProperty);
  }
  if (GetCapture() == dialog) ReleaseCapture();
}

INT_PTR CALLBACK KeyCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      StartCapture(dialog, reinterpret_cast<CaptureSession*>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kJoystickTimer) PostJoystickButtons(reinterpret_cast<WindowHandle>(dialog));
      return TRUE;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kMsgJoyButtonDown:
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case kMsgJoyButtonUp: {
      KeyBinding* binding = static_cast<KeyBinding*>(GetPropA(dialog, kBindingProperty));
      CaptureHeld* held = static_cast<CaptureHeld*>(GetPropA(dialog, kHeldProperty));
      if (!binding || !held) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      CaptureOutcome outcome = CaptureInput(held, message, wParam, lParam, PlatformShiftDown(),
                                            PlatformControlDown(), PlatformAltDown(), binding);
      if (outcome == kCaptureCancelled) EndDialog(dialog, 0);
      if (outcome == kCaptureDone) {
        ReleaseCapture();
        EndDialog(dialog, 1);
      }
      return TRUE;
    }
    case WM_DESTROY:
      EndCapture(dialog);
      return FALSE;
    default: return FALSE;
  }
}

int KeyCaptureDialog(HWND owner, KeyBinding* binding) {
  CaptureSession session;
  session.binding = binding;
  ClearCaptureHeld(&session.held);
  return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_KEY_CAPTURE), owner, KeyCaptureProc,
                         reinterpret_cast<LPARAM>(&session)) == 1;
}

// ---- Command selection.

INT_PTR CALLBACK CommandSelectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  HWND list = GetDlgItem(dialog, IDC_LIST);
  if (message == WM_INITDIALOG) {
    NotifyHostOfDialog();
    InsertColumn(list, 0, kCommandListColumn);
    const CommandTableEntry* rows[kCommandRows];
    int n = SortedCommandRows(rows);
    for (int i = 0; i < n; ++i) AppendRow(list, rows[i]->description, const_cast<CommandTableEntry*>(rows[i]));
    CenterOnScreen(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // Escape and the close box (IDCANCEL) are not handled.
  switch (LOWORD(wParam)) {
    case IDC_SELECT_CANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case IDC_SELECT_OK: {
      int row = SelectedRow(list);
      const CommandTableEntry* command = row >= 0 ? static_cast<const CommandTableEntry*>(RowData(list, row)) : nullptr;
      KeyBindingTable* table = ModuleKeyBindings();
      if (!command || table->count >= table->capacity) return TRUE;
      KeyBinding binding;
      std::memset(&binding, 0, sizeof binding);
      std::memcpy(binding.name, command->name, sizeof binding.name);
      binding.name[kBindingNameSize - 1] = 0;
      if (KeyCaptureDialog(dialog, &binding)) AddKeyBinding(table, binding);
      EndDialog(dialog, 1);
      return TRUE;
    }
    default: return FALSE;
  }
}

int CommandSelectDialog(HWND owner) {
  return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_COMMAND_SELECT), owner, CommandSelectProc, 0) == 1;
}

// ---- The assignment list.

void SetRowTexts(HWND list, int row, const KeyBinding& binding) {
  KeyRowTexts texts;
  KeyRowTextsOf(binding, &texts);
  for (int c = 0; c < kKeyListColumns; ++c) SetCell(list, row, c, texts.cell[c]);
}

void FillBindingList(HWND list) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  KeyBindingTable* table = ModuleKeyBindings();
  for (int i = 0; i < table->count; ++i) {
    AppendRow(list, "", &table->items[i]);
    SetRowTexts(list, i, table->items[i]);
  }
}

void RefreshBindingTexts(HWND list) {
  KeyBindingTable* table = ModuleKeyBindings();
  for (int i = 0; i < table->count; ++i) SetRowTexts(list, i, table->items[i]);
}

INT_PTR CALLBACK KeyAssignmentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  HWND list = GetDlgItem(dialog, IDC_LIST);
  if (message == WM_INITDIALOG) {
    NotifyHostOfDialog();
    for (int c = 0; c < kKeyListColumns; ++c) InsertColumn(list, c, kKeyListColumnTable[c]);
    FillBindingList(list);
    CenterOnScreen(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  KeyBindingTable* table = ModuleKeyBindings();
  // Only Close ends the dialog: Escape and the close box (IDCANCEL) are not handled.
  switch (LOWORD(wParam)) {
    case IDC_KEYS_ADD:
      if (CommandSelectDialog(dialog)) FillBindingList(list);
      return TRUE;
    case IDC_KEYS_MODIFY: {
      int row = SelectedRow(list);
      if (row < 0 || row >= table->count) return TRUE;
      KeyBinding scratch;
      std::memset(&scratch, 0, sizeof scratch);
      if (KeyCaptureDialog(dialog, &scratch)) {
        table->items[row].code = scratch.code;
        table->items[row].modifiers = scratch.modifiers;
        RefreshBindingTexts(list);
      }
      return TRUE;
    }
    case IDC_KEYS_CLEAR: {
      int row = SelectedRow(list);
      if (row < 0 || row >= table->count) return TRUE;
      table->items[row].code = 0;
      table->items[row].modifiers = 0;
      table->items[row].doubleAction = 0;
      RefreshBindingTexts(list);
      return TRUE;
    }
    case IDC_KEYS_CLOSE:
      EndDialog(dialog, 1);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

int KeyAssignmentDialog(HWND owner) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  return static_cast<int>(
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_KEY_ASSIGNMENTS), owner, KeyAssignmentProc, 0));
}

void ShowKeysDialog(HWND owner) { KeyAssignmentDialog(owner); }
