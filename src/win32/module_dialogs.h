// The dialogs the menu opens, modal and owned by the host's main window.
#pragma once
#include <windows.h>

#include "core/module_menu.h"

void RunMenuFollowUp(MenuFollowUp followUp, HWND owner);

// Each returns when the dialog has closed.
void ShowAboutDialog(HWND owner);
void ShowKeysDialog(HWND owner);

// The dialogs themselves, with their results: setup 1 after OK and 0 after
// Cancel; about 1; key assignments 1 from Close.
int SetupDialog(HWND owner);
int AboutDialog(HWND owner);
int KeyAssignmentDialog(HWND owner);
// The motion effects: 1 after OK, 0 after Cancel.
int MotionDialog(HWND owner);
