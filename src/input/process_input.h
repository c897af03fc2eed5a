// The view engine's input entry: key, mouse and joystick button events run the
// commands bound to them; mouse moves drive mouse look and the wheel zoom.
#pragma once
#include <cstdint>

#include "host/platform_window.h"
#include "input/key_bindings.h"

struct ViewEngine;

// Nonzero when the message is consumed (the host must not see it).
int ProcessInput(ViewEngine* engine, WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

// Runs every binding of table whose code and modifiers equal the event's
// exactly, in table order; nonzero when one of them consumed the event.
int DispatchBindings(ViewEngine* engine, KeyBindingTable* table, WindowHandle window, unsigned message,
                     uintptr_t wParam, intptr_t lParam, InputCode code, int modifiers, int pressed);
// The engine's own command first, then the module's command handler.
int RunBindingCommand(ViewEngine* engine, KeyBinding* binding, WindowHandle window, unsigned message,
                      uintptr_t wParam, intptr_t lParam);
// Nonzero when the binding names an engine command that was carried out.
int RunEngineCommand(ViewEngine* engine, const KeyBinding* binding, WindowHandle window, unsigned message,
                     uintptr_t wParam, intptr_t lParam);
int HandleMouseMove(ViewEngine* engine, WindowHandle window, uintptr_t wParam, intptr_t lParam);
int HandleMouseWheel(ViewEngine* engine, WindowHandle window, uintptr_t wParam, intptr_t lParam);
