// The few things portable code asks of Windows and of the simulator: one
// header per service, each implemented once for Win32 and once as a
// controllable fake for tests (tests/fake/fake_platform.cpp). Portable code
// includes the services it uses; this umbrella is for the two
// implementations.
//   host/platform_host.h       host memory and calls  win32/platform_win32.cpp
//   host/host_memory.h         HostReadU32            win32/platform_win32.cpp
//   host/platform_clock.h      clock                  win32/clock_win32.cpp
//   host/platform_window.h     windows, input state   win32/window_win32.cpp
//   host/platform_registry.h   registry               win32/registry_win32.cpp
//   host/platform_dialogs.h    dialogs and files      win32/setup_dialog.cpp,
//                                                     preset_file_dialog.cpp, files_win32.cpp
//   host/platform_joysticks.h  joysticks              win32/joystick_devices.cpp
//   host/platform_sound.h      effect sound output    win32/sound_platform.cpp
#pragma once
#include "host/host_memory.h"
#include "host/platform_clock.h"
#include "host/platform_dialogs.h"
#include "host/platform_host.h"
#include "host/platform_joysticks.h"
#include "host/platform_registry.h"
#include "host/platform_sound.h"
#include "host/platform_window.h"
