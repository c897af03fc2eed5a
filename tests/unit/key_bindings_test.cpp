/*
 * Checks the in-memory binding table: what adding an entry keeps and clears, where it stops, and
 * what a module reset leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/module_state.h"
#include "fake/module_session.h"
#include "input/key_bindings.h"

namespace {

KeyBinding Binding(const char* name, InputCode code, int modifiers = 0) {
  KeyBinding b = {};
  std::strncpy(b.name, name, sizeof b.name - 1);
  b.code = code;
  b.modifiers = modifiers;
  return b;
}

TEST(KeyBindingTable, AddKeepsOrderClearsRunStateAndStopsWhenFull) {
  static KeyBindingTable table;
  ClearKeyBindingTable(&table);
  EXPECT_EQ(256, table.capacity);
  EXPECT_EQ(0, table.count);
  KeyBinding b = Binding("ToggleFlyBy", 70, ModShift);
  b.active = 1;
  b.repeatArmed = 1;
  ASSERT_EQ(1, AddKeyBinding(&table, b));
  EXPECT_STREQ("ToggleFlyBy", table.items[0].name);
  EXPECT_EQ(0, table.items[0].active);
  EXPECT_EQ(0, table.items[0].repeatArmed);
  // Slot 0 is taken, so code i lands in slot i: codes 1 to 255 fill the table and the 44 adds from
  // 256 on change nothing.
  for (int i = 1; i < 300; ++i) AddKeyBinding(&table, Binding("Setup", i));
  EXPECT_EQ(256, table.count);
  EXPECT_EQ(255, table.items[255].code);
  // Fullness is judged by the capacity field, not by the size of the array.
  table.capacity = 3;
  table.count = 3;
  EXPECT_EQ(0, AddKeyBinding(&table, b));
}

TEST_F(ModuleTest, ModuleBindingTableStartsEmpty) {
  KeyBindingTable* table = ModuleKeyBindings();
  AddKeyBinding(table, Binding("Setup", 120));
  ResetModuleState();
  EXPECT_EQ(0, table->count);
  EXPECT_EQ(256, table->capacity);
}

}  // namespace
