/*
 * Plays up to four scripted game controllers behind the joystick calls of the platform seam. A
 * test sets how many are attached and what the open returns, then fills each device's scripts;
 * PlatformOpenJoysticks turns those settings into usable slots. Poll, acquire and button reads
 * share this one state, count themselves on the device and take the front of its script before
 * falling back to the fixed result.
 */
#include "fake/fake_joysticks.h"

#include <cstring>

namespace {

struct FakeJoysticksState {
  int32_t openResult = 0;
  int attached = 0;
  int open = 0;
  int opened = 0;
  FakeJoystick devices[4];
};

FakeJoysticksState& State() {
  static FakeJoysticksState state;
  return state;
}

int32_t NextScripted(std::deque<int32_t>& script, int32_t otherwise) {
  if (script.empty()) return otherwise;
  int32_t r = script.front();
  script.pop_front();
  return r;
}

FakeJoystick* OpenDevice(int slot) {
  FakeJoysticksState& s = State();
  if (!s.open || slot < 0 || slot >= s.opened) return nullptr;
  return &s.devices[slot];
}

}  // namespace

void FakeJoysticksReset() { State() = FakeJoysticksState(); }

void FakeSetJoysticks(int attached, int32_t openResult) {
  State().attached = attached;
  State().openResult = openResult;
}
// Reaches all four slots whether or not they are open, so scripts can be laid down before the
// open.
FakeJoystick* FakeJoystickDevice(int slot) { return slot >= 0 && slot < 4 ? &State().devices[slot] : nullptr; }
int FakeJoysticksOpen() { return State().open; }

// ---- The seam, as portable code sees it ----

int32_t PlatformOpenJoysticks(int* opened) {
  FakeJoysticksState& s = State();
  s.open = 1;
  // Six attached give four slots and two give slots 0 and 1; a negative result gives none.
  s.opened = s.openResult < 0 ? 0 : (s.attached < 4 ? s.attached : 4);
  *opened = s.opened;
  return s.openResult;
}

int32_t PlatformJoystickPoll(int slot) {
  FakeJoystick* d = OpenDevice(slot);
  if (!d) return static_cast<int32_t>(0x80070006u);
  d->polls++;
  return NextScripted(d->pollScript, d->pollResult);
}

int32_t PlatformJoystickAcquire(int slot) {
  FakeJoystick* d = OpenDevice(slot);
  if (!d) return static_cast<int32_t>(0x80070006u);
  d->acquires++;
  return NextScripted(d->acquireScript, d->acquireResult);
}

int32_t PlatformJoystickButtons(int slot, uint8_t buttons[128]) {
  FakeJoystick* d = OpenDevice(slot);
  if (!d) return static_cast<int32_t>(0x80070006u);
  d->reads++;
  int32_t r = NextScripted(d->readScript, d->readResult);
  if (r >= 0) std::memcpy(buttons, d->buttons, 128);
  return r;
}

void PlatformCloseJoysticks() {
  State().open = 0;
  State().opened = 0;
}
