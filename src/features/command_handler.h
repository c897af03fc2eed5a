// The module's handler of named commands, called back by the input processing.
#pragma once

struct FeatureContext;
struct KeyBinding;

// Gives the handler the module's records (the module's reset).
void BindCommandHandler(const FeatureContext& c);
// Runs the command named by the binding; nonzero when it was carried out.
// The two integers are ignored.
int CommandHandler(int, int, const KeyBinding* binding);
