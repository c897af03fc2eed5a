// One mock game controller behind the module's DirectInput factory, so that
// a test can press and release its buttons.
#pragma once
#include <windows.h>

// Puts the mock behind the factory (one attached device) and opens it as
// the module's joystick 1; ends with everything back to DirectInput itself.
void UseMockJoystick();
void StopMockJoystick();
// Button 0..127 of the mock device, held or not.
void SetMockJoystickButton(int button, int down);
