// One mock game controller behind the module's DirectInput factory, so that
// a test can press and release its buttons.
#pragma once
#include <windows.h>

// Puts the mock behind the factory (count attached devices, one unless
// told) and opens them as the module's joysticks 1 ..; ends with everything
// back to DirectInput itself.
void UseMockJoystick(int count = 1);
void StopMockJoystick();
// Button 0..127 of the first mock device (or of device 0..count-1), held or not.
void SetMockJoystickButton(int button, int down);
void SetMockJoystickButtonOf(int device, int button, int down);
// The device is unplugged: every poll, acquisition and state read fails.
void UnplugMockJoystick(int device);
