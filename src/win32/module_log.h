// The opt-in log: only when the user has created Sightvantage2004.log in the
// simulator's folder does the module write into it what it found, at
// start-up, at shut-down and at rare events; never from a frame. Without the
// file nothing is written.
#pragma once

// Start-up: opens (and empties) the log when it exists, then records the
// version, the main window, the hooks, the registry key, the key file with
// the entries it did not take, and the joysticks.
void LogModuleStart(int mainWindowFound, int refusedHooks);
// Shut-down: what the engine found in the host, the traffic container, the
// sound device and each sound, the registry and the key file written; then
// closes the log.
void LogModuleStop(int settingsWritten, int keyFileWritten);
