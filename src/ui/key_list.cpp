#include "ui/key_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/ascii_text.h"
#include "host/window_messages.h"
#include "input/input_codes.h"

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
  const KeyNameEntry* key = FindKeyByCode(binding.code);
  if (key)
    std::snprintf(texts->cell[1], kKeyCellSize, "%s", key->displayName);
  else
    std::snprintf(texts->cell[1], kKeyCellSize, "%c", static_cast<char>(binding.code & 0xFF));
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
