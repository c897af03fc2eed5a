#include "input/command_table.h"

#include <cstring>

const char* FindCommandDescription(const char* name) {
  for (const CommandTableEntry* row = CommandTable; row->id != 0; ++row) {
    if (std::strcmp(row->name, name) == 0) return row->description;
  }
  return nullptr;
}
