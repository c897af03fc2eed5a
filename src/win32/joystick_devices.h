// The DirectInput 8 side of the joystick seam.
#pragma once
#include <windows.h>

// Where the module creates its DirectInput object (DirectInput8Create unless
// a test puts its own objects behind it).
typedef HRESULT(WINAPI* DirectInputFactory)(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                                            LPUNKNOWN outer);
void SetDirectInputFactory(DirectInputFactory factory);
