// The setup dialog: the settings and the padlock point, written back on OK.
#include <windows.h>

#include "core/module_state.h"
#include "features/scenery_padlock.h"
#include "host/platform_dialogs.h"
#include "host/platform_window.h"
#include "ui/dialog_ids.h"
#include "ui/setup_form.h"
#include "win32/dialog_support.h"
#include "win32/module_dialogs.h"

static void ShowForm(HWND dialog) {
  SetupForm form;
  FillSetupForm(Module().settings, *SceneryPadlockPoint(), &form);
  for (int i = 0; i < kSetupEditCount; ++i) SetDlgItemTextA(dialog, SetupEditId(i), form.text[i]);
  for (int i = 0; i < kSetupCheckCount; ++i)
    CheckDlgButton(dialog, SetupCheckId(i), form.checked[i] ? BST_CHECKED : BST_UNCHECKED);
}

static void ReadForm(HWND dialog) {
  SetupForm form;
  for (int i = 0; i < kSetupEditCount; ++i) {
    form.text[i][0] = 0;
    GetDlgItemTextA(dialog, SetupEditId(i), form.text[i], kSetupTextSize);
  }
  for (int i = 0; i < kSetupCheckCount; ++i) form.checked[i] = IsDlgButtonChecked(dialog, SetupCheckId(i)) == BST_CHECKED;
  ReadSetupForm(form, &Module().settings, SceneryPadlockPoint());
}

int SetupDialog(HWND owner) { return FormDialog(owner, IDD_SETUP, ShowForm, ReadForm); }

void PlatformShowSetupDialog(WindowHandle owner) { SetupDialog(reinterpret_cast<HWND>(owner)); }
