// Joystick devices: polling and the dispatch of button changes.
#pragma once

void PollJoysticks();
void DispatchJoystickButtons();
