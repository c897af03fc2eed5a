// What the module's dialogs share.
#pragma once
#include <windows.h>

// The module's own instance, whose resources the dialogs and file dialogs
// load: set by the module's start-up. Until then (the Wine test programs,
// which hold the resources themselves) the process's own image.
void SetModuleInstance(HINSTANCE instance);
HINSTANCE ModuleInstance();

// Sent to the host's main window before a dialog fills itself: a click on
// the system menu at a point far left of the screen (x -1356, y 102). Waits
// until the host has handled it; what the host does with it is its own.
void NotifyHostOfDialog();

// Moves the window, keeping its size and z-order, so that it stands in the
// middle of the screen (measured on the window's device context).
void CenterOnScreen(HWND window);

// A modal form of the module's resources: on opening the host is told, then
// show fills the controls (the dialog manager sets the focus, the dialog is
// not moved); OK runs read and ends with 1; Cancel, Escape and the close box
// end with 0 and change nothing.
// tick (may be null) runs on opening and four times a second while the
// form is open, for a line that shows live state.
int FormDialog(HWND owner, int resourceId, void (*show)(HWND), void (*read)(HWND), void (*tick)(HWND) = nullptr);
