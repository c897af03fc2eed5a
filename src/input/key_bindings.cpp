#include "input/key_bindings.h"

#include <cstring>

static KeyBindingTable g_moduleBindings = {kKeyBindingCapacity, 0, {}};

void ClearKeyBindingTable(KeyBindingTable* table) {
  std::memset(table, 0, sizeof *table);
  table->capacity = kKeyBindingCapacity;
}

int AddKeyBinding(KeyBindingTable* table, const KeyBinding& binding) {
  int capacity = table->capacity < kKeyBindingCapacity ? table->capacity : kKeyBindingCapacity;
  if (table->count < 0 || table->count >= capacity) return 0;
  KeyBinding& slot = table->items[table->count++];
  slot = binding;
  slot.name[kBindingNameSize - 1] = 0;
  slot.active = 0;
  slot.repeatArmed = 0;
  return 1;
}

KeyBindingTable* ModuleKeyBindings() { return &g_moduleBindings; }

void ResetKeyBindings() { ClearKeyBindingTable(&g_moduleBindings); }
