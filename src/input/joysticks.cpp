#include "input/joysticks.h"

// No joystick is opened until the joystick devices arrive.
void PollJoysticks() {}
void DispatchJoystickButtons() {}
