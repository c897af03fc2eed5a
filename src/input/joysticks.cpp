#include "input/joysticks.h"

// No joystick is opened until the joystick devices arrive.
void OpenJoysticks() {}
void CloseJoysticks() {}
void PollJoysticks() {}
void DispatchJoystickButtons() {}
