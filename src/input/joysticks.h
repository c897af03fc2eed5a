// Joystick devices: button changes of up to four game controllers become
// input events (codes 310 + b, 510 + b, 710 + b, 910 + b).
#pragma once
#include <cstdint>

#include "host/platform_window.h"
#include "input/input_codes.h"

struct ViewEngine;

// A failed poll tries to acquire its device at most this often, then gives
// up until the next poll (the host's window thread must never hang here).
enum { kJoystickAcquireAttempts = 4 };

// 0, or the failing DirectInput result; the caller goes on regardless.
int32_t OpenJoysticks();
void CloseJoysticks();
// Reads the devices in slot order; 0, or the first failing result of a state
// read. A failed poll acquires its device; a slot whose poll or read failed
// is skipped this time (its held buttons then read as released), the others
// are read.
int32_t PollJoysticks();
// Every change of the last poll as JoyButtonDown/JoyButtonUp to ProcessInput.
void DispatchJoystickButtons(ViewEngine* engine, WindowHandle mainWindow);
// Polls, then posts every change to window (the key capture dialog).
void PostJoystickButtons(WindowHandle window);
// While the key capture dialog is open, its own timer polls and the button
// changes go to it instead of to the bindings: the frame update leaves the
// joysticks alone.
void SetJoystickCaptureOpen(int open);
int JoystickCaptureOpen();
// 1 when the last poll saw the button with this code held.
int JoystickButtonHeld(InputCode code);
// Forgets the devices' state (the module's reset; opens nothing).
void ResetJoysticks();
// Slots filled by the last open, 0..4.
int JoystickCount();
