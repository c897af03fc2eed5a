// The dialogs the menu opens, modal and owned by the host's main window.
#pragma once
#include <windows.h>

#include "core/module_menu.h"

void RunMenuFollowUp(MenuFollowUp followUp, HWND owner);

// Each returns when the dialog has closed.
void ShowAboutDialog(HWND owner);
void ShowKeysDialog(HWND owner);
