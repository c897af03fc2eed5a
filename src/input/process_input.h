// The view engine's input entry.
#pragma once
#include <cstdint>
#include "host/platform.h"

struct ViewEngine;

// Nonzero when the message is consumed.
int ProcessInput(ViewEngine* engine, WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);
