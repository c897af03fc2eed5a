// The motion effects and head tracking dialog: the settings shown on
// opening, stored on OK at once; Cancel, Escape and the close box change
// nothing. A line shows the tracker live.
#include <windows.h>

#include <cstring>

#include "core/module_state.h"
#include "ui/dialog_ids.h"
#include "ui/motion_form.h"
#include "ui/tracker_status.h"
#include "win32/dialog_support.h"
#include "win32/module_dialogs.h"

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

// Frames go on while the dialog is open: the line follows the tracker.
static void ShowTrackerStatus(HWND dialog) {
  char line[kTrackerStatusSize];
  const Settings& s = Module().settings;
  FormatTrackerStatus(Module().engine.tracker, s.HeadTrackerOn, s.InternalViewActive, line, sizeof line);
  char shown[kTrackerStatusSize] = "";
  GetDlgItemTextA(dialog, IDC_TRACKER_STATUS, shown, sizeof shown);
  if (std::strcmp(shown, line) != 0) SetDlgItemTextA(dialog, IDC_TRACKER_STATUS, line);
}

int MotionDialog(HWND owner) {
  return FormDialog(owner, IDD_MOTION, ShowMotionForm, ReadMotionDialog, ShowTrackerStatus);
}
