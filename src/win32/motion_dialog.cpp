// The motion effects dialog: the settings shown on opening, stored on OK at
// once; Cancel, Escape and the close box change nothing.
#include <windows.h>

#include "core/module_state.h"
#include "ui/dialog_ids.h"
#include "ui/motion_form.h"
#include "win32/dialog_support.h"
#include "win32/module_dialogs.h"
#include "win32/module_entry.h"

static void ShowMotionForm(HWND dialog) {
  MotionForm form;
  FillMotionForm(Module().settings, &form);
  for (int i = 0; i < kMotionEditCount; ++i) SetDlgItemTextA(dialog, MotionEditId(i), form.text[i]);
  for (int i = 0; i < kMotionCheckCount; ++i)
    CheckDlgButton(dialog, MotionCheckId(i), form.checked[i] ? BST_CHECKED : BST_UNCHECKED);
}

static void ReadMotionDialog(HWND dialog) {
  MotionForm form;
  for (int i = 0; i < kMotionEditCount; ++i) {
    form.text[i][0] = 0;
    GetDlgItemTextA(dialog, MotionEditId(i), form.text[i], kMotionTextSize);
  }
  for (int i = 0; i < kMotionCheckCount; ++i)
    form.checked[i] = IsDlgButtonChecked(dialog, MotionCheckId(i)) == BST_CHECKED;
  ReadMotionForm(form, &Module().settings);
}

int MotionDialog(HWND owner) { return FormDialog(owner, IDD_MOTION, ShowMotionForm, ReadMotionDialog); }
