// Driving the module's modal dialogs from a test as a user would: a thread
// timer finds the innermost open dialog and runs the next step of a script
// on it. Whatever the script leaves open is closed, so no test hangs.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// One step on the innermost open dialog; returns false to be asked again at
// the next tick (for instance while the dialog is not yet shown).
typedef std::function<bool(HWND dialog)> DialogStep;

struct DialogRun {
  int stepsDone = 0;
  int closedByWatchdog = 0;  // dialogs the script left open
};

// Runs open() (which returns when its dialog has closed) with the script.
DialogRun RunDialogScript(const std::function<void()>& open, const std::vector<DialogStep>& steps);

// The innermost enabled dialog of this thread, or null.
HWND InnermostDialog();

// A top-level window standing in for the simulator's main window; records
// the WM_NCLBUTTONDOWN messages it gets as "wParam lParam".
HWND TestHostWindow();
// Another such window, of the given class (a new one at every call).
HWND CreateHostWindow(const char* className);
std::vector<std::string>& TestHostClicks();

// Posts a click of a dialog's button (as BN_CLICKED from the button).
void ClickButton(HWND dialog, int id);
std::string ItemText(HWND dialog, int id);
std::string DialogTitle(HWND dialog);

// Common steps: type into an edit (once the dialog is shown), click a
// button, wait for the dialog with that title, let time pass.
DialogStep Type(int id, const char* text);
DialogStep Click(int id);
DialogStep WaitFor(const char* title);
DialogStep Pause(DWORD ms);

// Writes the dialog's window as users see it, from the screen, into
// <build folder>\dialog-shots\<name>.png. Returns 1 when written.
int SaveDialogPicture(HWND dialog, const char* name);

// Layout faults: pairs of controls (group boxes aside) that overlap, labels
// whose text does not fit them, controls outside the client area. Empty
// when there are none.
std::vector<std::string> LayoutFaults(HWND dialog);

// A rectangle given in dialog units, in the dialog's client pixels; and a
// control's rectangle in the same pixels.
RECT DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height);
RECT ControlRect(HWND dialog, HWND control);
