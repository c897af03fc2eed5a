// The fake's joysticks (host/platform_joysticks.h): scripted game
// controllers in four slots.
#pragma once
#include <cstdint>
#include <deque>
#include "host/platform_joysticks.h"

// A game controller: each call answers from its script first, then with the
// fixed result; the buttons are the state bytes a successful read gives.
struct FakeJoystick {
  std::deque<int32_t> pollScript, acquireScript, readScript;
  int32_t pollResult = 0, acquireResult = 0, readResult = 0;
  uint8_t buttons[128] = {};
  int polls = 0, acquires = 0, reads = 0;
};
// How many controllers are attached (the open keeps four) and what the open
// returns (a failure opens none).
void FakeSetJoysticks(int attached, int32_t openResult = 0);
FakeJoystick* FakeJoystickDevice(int slot);
int FakeJoysticksOpen();

// None attached, none open (FakeReset does every part).
void FakeJoysticksReset();
