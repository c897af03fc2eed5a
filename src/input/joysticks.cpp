#include "input/joysticks.h"

#include <cstring>

#include "host/platform_joysticks.h"
#include "host/platform_window.h"
#include "host/window_messages.h"
#include "input/input_codes.h"
#include "input/process_input.h"

namespace {

struct JoystickSlot {
  int hasDevice;
  uint8_t previousButtons[kJoystickButtons];  // 0 or 1, before the last reading
  uint8_t currentButtons[kJoystickButtons];   // 0 or 1, at the last reading
};

JoystickSlot g_slots[kJoystickSlots];
int g_slotCount;
int g_captureOpen;

typedef void (*ButtonChangeSink)(WindowHandle window, unsigned message, InputCode code, ViewEngine* engine);

void ForEachChange(WindowHandle window, ViewEngine* engine, ButtonChangeSink sink) {
  for (int s = 0; s < kJoystickSlots; ++s) {
    const JoystickSlot& slot = g_slots[s];
    if (!slot.hasDevice) continue;
    for (int b = 0; b < kJoystickButtons; ++b) {
      if (slot.currentButtons[b] == slot.previousButtons[b]) continue;
      unsigned message = slot.currentButtons[b] ? kMsgJoyButtonDown : kMsgJoyButtonUp;
      sink(window, message, JoystickButtonCode(s, b), engine);
    }
  }
}

void SendToInput(WindowHandle window, unsigned message, InputCode code, ViewEngine* engine) {
  ProcessInput(engine, window, message, static_cast<uintptr_t>(code), 0);
}

void PostToWindow(WindowHandle window, unsigned message, InputCode code, ViewEngine*) {
  PlatformPostMessage(window, message, static_cast<uintptr_t>(code), 0);
}

}  // namespace

void ResetJoysticks() {
  std::memset(g_slots, 0, sizeof g_slots);
  g_slotCount = 0;
  g_captureOpen = 0;
}

void SetJoystickCaptureOpen(int open) { g_captureOpen = open ? 1 : 0; }

int JoystickCaptureOpen() { return g_captureOpen; }

int JoystickButtonHeld(InputCode code) {
  for (int s = 0; s < kJoystickSlots; ++s) {
    const int b = code - JoystickButtonCode(s, 0);
    if (g_slots[s].hasDevice && b >= 0 && b < kJoystickButtons && g_slots[s].currentButtons[b]) return 1;
  }
  return 0;
}

int JoystickCount() { return g_slotCount; }

int32_t OpenJoysticks() {
  ResetJoysticks();
  int opened = 0;
  int32_t result = PlatformOpenJoysticks(&opened);
  if (opened < 0) opened = 0;
  if (opened > kJoystickSlots) opened = kJoystickSlots;
  g_slotCount = opened;
  for (int s = 0; s < opened; ++s) g_slots[s].hasDevice = 1;
  return result;
}

void CloseJoysticks() {
  PlatformCloseJoysticks();
  ResetJoysticks();
}

int32_t PollJoysticks() {
  // A slot that is not read this time reports no changes: its last change
  // was reported already and must not run its command a second time.
  for (JoystickSlot& slot : g_slots) std::memcpy(slot.previousButtons, slot.currentButtons, kJoystickButtons);
  int32_t result = 0;
  for (int s = 0; s < kJoystickSlots; ++s) {
    JoystickSlot& slot = g_slots[s];
    if (!slot.hasDevice) continue;
    uint8_t state[kJoystickButtons];
    int32_t read = PlatformJoystickPoll(s);
    if (read < 0) {
      for (int attempt = 0; attempt < kJoystickAcquireAttempts; ++attempt) {
        if (PlatformJoystickAcquire(s) != kJoystickInputLost) break;
      }
    } else {
      read = PlatformJoystickButtons(s, state);
      if (read < 0 && result == 0) result = read;
    }
    // A failed slot (an unplugged controller fails every time) is skipped
    // and the others are read. What it held is reported released once, so
    // a held walk key stops; when it reads again, a held button is a press.
    if (read < 0) {
      std::memset(slot.currentButtons, 0, kJoystickButtons);
      continue;
    }
    for (int b = 0; b < kJoystickButtons; ++b) slot.currentButtons[b] = (state[b] & 0x80) ? 1 : 0;
  }
  return result;
}

void DispatchJoystickButtons(ViewEngine* engine, WindowHandle mainWindow) {
  ForEachChange(mainWindow, engine, SendToInput);
}

void PostJoystickButtons(WindowHandle window) {
  PollJoysticks();
  ForEachChange(window, nullptr, PostToWindow);
}
