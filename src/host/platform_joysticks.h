// The seam's joysticks. Win32: src/win32/joystick_devices.cpp; fake:
// tests/fake/fake_joysticks.cpp.
#pragma once
#include <cstdint>

// Joystick devices through DirectInput 8, slots 0..3 in enumeration order.
// Results are DirectInput's result codes (negative on failure).
const int32_t kJoystickInputLost = static_cast<int32_t>(0x8007001Eu);  // DIERR_INPUTLOST
// Creates the DirectInput object and opens the attached game controllers, at
// most four; *opened gets how many (they fill slots 0 .. *opened - 1).
// Returns 0, or the failing result of the creation or the enumeration.
int32_t PlatformOpenJoysticks(int* opened);
int32_t PlatformJoystickPoll(int slot);
int32_t PlatformJoystickAcquire(int slot);
// The 128 button bytes of the device's state (high bit set: down).
int32_t PlatformJoystickButtons(int slot, uint8_t buttons[128]);
// Unacquires and releases the devices, then the DirectInput object.
void PlatformCloseJoysticks();
