// The module's handler of named commands, called back by the input processing.
#pragma once

struct KeyBinding;

// Runs the command named by the binding; nonzero when it was carried out.
// The two integers are ignored.
int CommandHandler(int, int, const KeyBinding* binding);
