// Joystick devices: polling and the dispatch of button changes.
#pragma once

void OpenJoysticks();
void CloseJoysticks();
void PollJoysticks();
void DispatchJoystickButtons();
