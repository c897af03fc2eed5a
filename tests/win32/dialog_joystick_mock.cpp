#include "win32/dialog_joystick_mock.h"

#include "win32/direct_input_mocks.h"

using namespace direct_input_mocks;

namespace {
MockControllers* g_controllers;
}  // namespace

void UseMockJoystick(int count) {
  delete g_controllers;
  g_controllers = new MockControllers(count);
  OpenJoysticks();
}

void StopMockJoystick() {
  delete g_controllers;
  g_controllers = nullptr;
}

void SetMockJoystickButton(int button, int down) { SetMockJoystickButtonOf(0, button, down); }

void SetMockJoystickButtonOf(int device, int button, int down) {
  if (g_controllers && device >= 0 && device < static_cast<int>(g_controllers->input.devices.size()) && button >= 0 &&
      button < 128)
    g_controllers->Press(device, button, down);
}

void UnplugMockJoystick(int device) {
  if (!g_controllers || device < 0 || device >= static_cast<int>(g_controllers->input.devices.size())) return;
  MockDevice& d = g_controllers->devices[device];
  d.pollResult = d.acquireResult = d.stateResult = DIERR_UNPLUGGED;
}
