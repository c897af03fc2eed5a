// The about dialog: name and version; only its Close button ends it.
#include "win32/module_dialogs.h"

#include "ui/dialog_ids.h"
#include "win32/dialog_support.h"

static INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // Escape and the close box arrive as IDCANCEL, which is not handled.
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

int AboutDialog(HWND owner) {
  DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutDialogProc, 0);
  return 1;
}

void ShowAboutDialog(HWND owner) { AboutDialog(owner); }
