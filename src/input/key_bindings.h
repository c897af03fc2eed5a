// Assignments of inputs to command names, and the module's one table of them.
#pragma once
#include <cstdint>

#include "input/input_codes.h"

enum KeyModifier : int32_t {
  ModShift = 1,
  ModControl = 2,
  ModAlt = 4,
  ModInverse = 8,  // kept and written back; no event carries it
};

enum {
  kKeyBindingCapacity = 256,
  kBindingNameSize = 32,
  kNzMax = 100,
};

struct KeyBinding {
  char name[kBindingNameSize];  // command name (any text)
  InputCode code;               // 0: no input
  int32_t modifiers;            // KeyModifier bits; an event must match them exactly
  int32_t doubleAction;         // 1: runs on the press and again on the release
  int32_t active;               // run-time, 0 when read or added
  int32_t repeatArmed;          // run-time, 0 when read or added
  int32_t nz;                   // 0..100
};

// The first count items are in use, in file order. A full table ignores
// further bindings.
struct KeyBindingTable {
  int32_t capacity;  // at most kKeyBindingCapacity
  int32_t count;
  KeyBinding items[kKeyBindingCapacity];
};

// Empties a table of the full capacity.
void ClearKeyBindingTable(KeyBindingTable* table);
// Appends a copy of binding with its run-time state cleared; 0 when full.
int AddKeyBinding(KeyBindingTable* table, const KeyBinding& binding);

// 1 when both tables hold the same bindings in the same order, comparing
// what the key file carries (name, code, modifiers, doubleAction, nz) and
// not the run-time state.
int SameKeyBindings(const KeyBindingTable* a, const KeyBindingTable* b);

// The module's table: filled from the key file at start-up, edited by the
// key assignment dialogs, written back at shut-down.
KeyBindingTable* ModuleKeyBindings();
// A copy of the module's table as read at start-up: shut-down writes the key
// file only when the table differs from it.
void KeepKeyBindingsAsRead();
const KeyBindingTable* KeyBindingsAsRead();
// Empties the module's table and its copy as read (the module's reset).
void ResetKeyBindings();
