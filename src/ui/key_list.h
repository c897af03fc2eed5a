// The key assignment dialogs without the dialogs: the columns and row texts
// of the assignment list, the sorted command list, and what the capture
// dialog makes of the input released while it is open.
#pragma once
#include <cstdint>

#include "input/command_table.h"
#include "input/key_bindings.h"

enum { kKeyListColumns = 6, kKeyCellSize = 64 };

struct KeyListColumn {
  const char* title;
  int width;  // pixels
};
extern const KeyListColumn kKeyListColumnTable[kKeyListColumns];
// The command list's one column.
extern const KeyListColumn kCommandListColumn;

struct KeyRowTexts {
  char cell[kKeyListColumns][kKeyCellSize];
};

// Command description (or the binding's own name), key name (or, for a code
// without one, its token in the key assignment file), then "X" or empty for
// Shift, Control, Alt and the double action.
void KeyRowTextsOf(const KeyBinding& binding, KeyRowTexts* texts);

// The command table's rows up to the zero row, sorted by description
// without regard to case; returns how many (kCommandRows).
int SortedCommandRows(const CommandTableEntry* rows[kCommandRows]);

// The capture dialog's answer to one message.
enum CaptureOutcome {
  kCaptureIgnored,    // not an input it takes
  kCaptureCancelled,  // Escape released
  kCaptureDone,       // code and modifiers stored in the binding
};
// message: a window message (host/window_messages.h); wParam its key code
// or joystick code. The modifiers are those held at this moment.
CaptureOutcome CaptureReleasedInput(unsigned message, uintptr_t wParam, int shift, int control, int alt,
                                    KeyBinding* binding);

// Inputs already held when the capture dialog opened: their release is not
// taken until they are pressed again (the Enter that opened the dialog is
// not the new key). Indexed by code: keys, mouse and joystick buttons.
enum { kCaptureHeldCodes = 1040 };
struct CaptureHeld {
  uint8_t held[kCaptureHeldCodes];
};
void ClearCaptureHeld(CaptureHeld* held);
void MarkHeldAtOpening(CaptureHeld* held, InputCode code);
// The capture dialog's answer to any message: a new press (not a key's
// auto-repeat, bit 30 of lParam) frees its input again; a release of an
// input still held since the opening is ignored; every other release goes
// to CaptureReleasedInput.
CaptureOutcome CaptureInput(CaptureHeld* held, unsigned message, uintptr_t wParam, intptr_t lParam, int shift,
                            int control, int alt, KeyBinding* binding);
