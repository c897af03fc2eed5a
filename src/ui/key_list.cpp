#include "ui/key_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/ascii_text.h"
#include "host/window_messages.h"
#include "input/input_codes.h"
#include "input/key_tokens.h"

const KeyListColumn kKeyListColumnTable[kKeyListColumns] = {
    {"Name", 170}, {"Key", 130}, {"Shift", 40}, {"Control", 50}, {"Alt", 40}, {"Double", 60},
};
const KeyListColumn kCommandListColumn = {"Command name", 320};

namespace {

const int kVirtualKeyEscape = 27;

void Mark(char* cell, int on) { std::snprintf(cell, kKeyCellSize, "%s", on ? "X" : ""); }

}  // namespace

void KeyRowTextsOf(const KeyBinding& binding, KeyRowTexts* texts) {
  char name[kBindingNameSize];
  std::memcpy(name, binding.name, sizeof name);
  name[kBindingNameSize - 1] = 0;
  const char* description = FindCommandDescription(name);
  std::snprintf(texts->cell[0], kKeyCellSize, "%s", description ? description : name);
  // An input without a key name row shows what the file writes for it: one
  // character where that carries it, else its number form (KEY_27, not the
  // raw Escape character; JOYSTICK_1_BUTTON_31, not "T").
  const KeyNameEntry* key = FindKeyByCode(binding.code);
  if (key)
    std::snprintf(texts->cell[1], kKeyCellSize, "%s", key->displayName);
  else
    KeyTokenForCode(binding.code, texts->cell[1], kKeyCellSize);
  Mark(texts->cell[2], (binding.modifiers & ModShift) != 0);
  Mark(texts->cell[3], (binding.modifiers & ModControl) != 0);
  Mark(texts->cell[4], (binding.modifiers & ModAlt) != 0);
  Mark(texts->cell[5], binding.doubleAction == 1);
}

int SortedCommandRows(const CommandTableEntry* rows[kCommandRows]) {
  int n = 0;
  for (const CommandTableEntry* row = CommandTable; row->id != 0 && n < kCommandRows; ++row) rows[n++] = row;
  std::stable_sort(rows, rows + n, [](const CommandTableEntry* a, const CommandTableEntry* b) {
    return CompareIgnoringCase(a->description, b->description) < 0;
  });
  return n;
}

namespace {

// The code a press message stands for, or -1 for any other message.
InputCode PressedCode(unsigned message, uintptr_t wParam) {
  switch (message) {
    case kMsgKeyDown:
    case kMsgJoyButtonDown: return static_cast<InputCode>(wParam);
    case kMsgLButtonDown: return kMouseButtonLeft;
    case kMsgRButtonDown: return kMouseButtonRight;
    case kMsgMButtonDown: return kMouseButtonMiddle;
    default: return -1;
  }
}

InputCode ReleasedCode(unsigned message, uintptr_t wParam) {
  switch (message) {
    case kMsgKeyUp:
    case kMsgJoyButtonUp: return static_cast<InputCode>(wParam);
    case kMsgLButtonUp: return kMouseButtonLeft;
    case kMsgRButtonUp: return kMouseButtonRight;
    case kMsgMButtonUp: return kMouseButtonMiddle;
    default: return -1;
  }
}

int InHeldRange(InputCode code) { return code >= 0 && code < kCaptureHeldCodes; }

// Bit 30 of a key message's lParam: the key was down already (auto-repeat).
const intptr_t kKeyWasDown = static_cast<intptr_t>(1) << 30;

}  // namespace

void ClearCaptureHeld(CaptureHeld* held) { std::memset(held, 0, sizeof *held); }

void MarkHeldAtOpening(CaptureHeld* held, InputCode code) {
  if (InHeldRange(code)) held->held[code] = 1;
}

CaptureOutcome CaptureInput(CaptureHeld* held, unsigned message, uintptr_t wParam, intptr_t lParam, int shift,
                            int control, int alt, KeyBinding* binding) {
  InputCode pressed = PressedCode(message, wParam);
  if (pressed >= 0) {
    // A held key repeats its press; only a new press counts.
    int repeat = message == kMsgKeyDown && (lParam & kKeyWasDown) != 0;
    if (!repeat && InHeldRange(pressed)) held->held[pressed] = 0;
    return kCaptureIgnored;
  }
  InputCode released = ReleasedCode(message, wParam);
  if (InHeldRange(released) && held->held[released]) return kCaptureIgnored;
  return CaptureReleasedInput(message, wParam, shift, control, alt, binding);
}

CaptureOutcome CaptureReleasedInput(unsigned message, uintptr_t wParam, int shift, int control, int alt,
                                    KeyBinding* binding) {
  InputCode code;
  switch (message) {
    case kMsgKeyUp:
      if (wParam == kVirtualKeyEscape) return kCaptureCancelled;
      code = static_cast<InputCode>(wParam);
      break;
    case kMsgJoyButtonUp: code = static_cast<InputCode>(wParam); break;
    case kMsgLButtonUp: code = kMouseButtonLeft; break;
    case kMsgRButtonUp: code = kMouseButtonRight; break;
    case kMsgMButtonUp: code = kMouseButtonMiddle; break;
    default: return kCaptureIgnored;
  }
  binding->code = code;
  binding->modifiers = (shift ? ModShift : 0) | (control ? ModControl : 0) | (alt ? ModAlt : 0);
  return kCaptureDone;
}
