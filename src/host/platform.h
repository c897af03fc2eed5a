// The few things portable code asks of Windows and of the simulator: one
// header per service, each implemented once for Win32 and once as a
// controllable fake for tests (umbrella tests/fake/fake_platform.h).
// Portable code and both implementations include only the services they use;
// this umbrella is for tests that use several (tests/fake/fake_platform.h,
// the Win32 tests), and its table says where each service is implemented.
//   header                     service                Win32 (src/win32/)       fake (tests/fake/)
//   host/platform_host.h       host memory and calls  platform_win32.cpp       fake_host.cpp
//   host/host_memory.h         HostReadU32            platform_win32.cpp       fake_host.cpp
//   host/platform_clock.h      clock                  clock_win32.cpp          fake_clock.cpp
//   host/platform_window.h     windows, input state   window_win32.cpp         fake_window.cpp
//   host/platform_registry.h   registry               registry_win32.cpp       fake_registry.cpp
//   host/platform_dialogs.h    dialogs and files      setup_dialog.cpp,        fake_dialogs.cpp
//                                                     preset_file_dialog.cpp,
//                                                     files_win32.cpp
//   host/platform_joysticks.h  joysticks              joystick_devices.cpp     fake_joysticks.cpp
//   host/platform_sound.h      effect sound output    sound_platform.cpp       fake_sound.cpp
//   host/platform_tracker.h    head tracker memory    tracker_memory_win32.cpp fake_tracker.cpp
#pragma once
#include "host/host_memory.h"
#include "host/platform_clock.h"
#include "host/platform_dialogs.h"
#include "host/platform_host.h"
#include "host/platform_joysticks.h"
#include "host/platform_registry.h"
#include "host/platform_sound.h"
#include "host/platform_tracker.h"
#include "host/platform_window.h"
