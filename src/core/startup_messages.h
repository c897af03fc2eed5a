// The only messages the module ever shows: what went wrong at start-up.
#pragma once

enum { kMaxStartupMessages = 3 };

// The message box texts for a start-up, in the order shown: whether the
// host's main window was found, and a bit per refused hook (1 the
// call-window-procedure hook, 2 the get-message hook; each gets its own box).
int StartupMessages(int mainWindowFound, int refusedHooks, const char* out[kMaxStartupMessages]);
