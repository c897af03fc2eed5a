#include "win32/dialog_support.h"

#include "core/module_state.h"

static HINSTANCE g_moduleInstance;

void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

HINSTANCE ModuleInstance() { return g_moduleInstance != nullptr ? g_moduleInstance : GetModuleHandleA(nullptr); }

namespace {

// The form's callbacks, kept with the dialog for its procedure.
const char kFormProperty[] = "FORM";

struct FormCallbacks {
  void (*show)(HWND);
  void (*read)(HWND);
  void (*tick)(HWND);
};
const UINT_PTR kTickTimer = 1;
const UINT kTickMs = 250;

INT_PTR CALLBACK FormDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetPropA(dialog, kFormProperty, reinterpret_cast<HANDLE>(lParam));
    NotifyHostOfDialog();
    const FormCallbacks* opened = reinterpret_cast<const FormCallbacks*>(lParam);
    opened->show(dialog);
    if (opened->tick) {
      opened->tick(dialog);
      SetTimer(dialog, kTickTimer, kTickMs, nullptr);
    }
    return TRUE;  // the dialog manager sets the focus
  }
  const FormCallbacks* form = reinterpret_cast<const FormCallbacks*>(GetPropA(dialog, kFormProperty));
  if (message == WM_TIMER && wParam == kTickTimer && form && form->tick) {
    form->tick(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && form) {
    form->read(dialog);
    EndDialog(dialog, 1);
    return TRUE;
  }
  // Cancel, Escape and the close box.
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    if (form && form->tick) KillTimer(dialog, kTickTimer);
    RemovePropA(dialog, kFormProperty);
  }
  return FALSE;
}

}  // namespace

int FormDialog(HWND owner, int resourceId, void (*show)(HWND), void (*read)(HWND), void (*tick)(HWND)) {
  FormCallbacks form = {show, read, tick};
  return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(resourceId), owner, FormDialogProc,
                         reinterpret_cast<LPARAM>(&form)) == 1;
}

void NotifyHostOfDialog() {
  HWND host = reinterpret_cast<HWND>(Module().hostMainWindow);
  if (host) SendMessageA(host, WM_NCLBUTTONDOWN, HTSYSMENU, 0x0066FAB4);
}

void CenterOnScreen(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  int screenWidth = GetDeviceCaps(dc, HORZRES);
  int screenHeight = GetDeviceCaps(dc, VERTRES);
  ReleaseDC(window, dc);
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  SetWindowPos(window, nullptr, screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}
