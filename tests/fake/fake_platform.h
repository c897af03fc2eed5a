// A controllable stand-in for the platform seam in unit tests, one file per
// service beside the seam's own headers (see host/platform.h):
//   fake_host.h       fake 32-bit host address space, host functions, exports
//   fake_clock.h      clock
//   fake_window.h     keys, cursor, windows, posted messages
//   fake_registry.h   registry with a request log
//   fake_dialogs.h    dialogs and file replacement
//   fake_joysticks.h  scripted game controllers
//   fake_sound.h      effect sound output
//   fake_tracker.h    head tracker memory
// Tests include this umbrella and start from FakeReset().
#pragma once
#include "fake/fake_clock.h"
#include "fake/fake_dialogs.h"
#include "fake/fake_host.h"
#include "fake/fake_joysticks.h"
#include "fake/fake_registry.h"
#include "fake/fake_sound.h"
#include "fake/fake_tracker.h"
#include "fake/fake_window.h"
#include "host/host_records.h"
#include "host/platform.h"

// Puts every part back to empty: memory, functions, clock, keys, windows,
// registry, dialogs, joysticks, sound, head tracker.
void FakeReset();
