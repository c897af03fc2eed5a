#include "input/key_bindings.h"

#include <cstring>

static KeyBindingTable g_moduleBindings = {kKeyBindingCapacity, 0, {}};
static KeyBindingTable g_bindingsAsRead = {kKeyBindingCapacity, 0, {}};

static int CountInUse(const KeyBindingTable* table) {
  int count = table->count < table->capacity ? table->count : table->capacity;
  if (count > kKeyBindingCapacity) count = kKeyBindingCapacity;
  return count < 0 ? 0 : count;
}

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

int SameKeyBindings(const KeyBindingTable* a, const KeyBindingTable* b) {
  const int count = CountInUse(a);
  if (count != CountInUse(b)) return 0;
  for (int i = 0; i < count; ++i) {
    const KeyBinding& x = a->items[i];
    const KeyBinding& y = b->items[i];
    if (std::strncmp(x.name, y.name, kBindingNameSize) != 0 || x.code != y.code || x.modifiers != y.modifiers ||
        x.doubleAction != y.doubleAction || x.nz != y.nz)
      return 0;
  }
  return 1;
}

KeyBindingTable* ModuleKeyBindings() { return &g_moduleBindings; }

void KeepKeyBindingsAsRead() { g_bindingsAsRead = g_moduleBindings; }

const KeyBindingTable* KeyBindingsAsRead() { return &g_bindingsAsRead; }

void ResetKeyBindings() {
  ClearKeyBindingTable(&g_moduleBindings);
  ClearKeyBindingTable(&g_bindingsAsRead);
}
