#include "win32/dialog_joystick_mock.h"

#include "win32/direct_input_mocks.h"

using namespace direct_input_mocks;

namespace {
MockControllers* g_controllers;
}  // namespace

void UseMockJoystick() {
  delete g_controllers;
  g_controllers = new MockControllers(1);
  OpenJoysticks();
}

void StopMockJoystick() {
  delete g_controllers;
  g_controllers = nullptr;
}

void SetMockJoystickButton(int button, int down) {
  if (g_controllers && button >= 0 && button < 128) g_controllers->Press(0, button, down);
}
