#include "input/input_codes.h"

#include <cstring>

int FindKeyByName(const char* text, InputCode* code) {
  for (const KeyNameEntry* row = KeyNameTable; row->code != kKeyNameTableEnd; ++row) {
    if (std::strcmp(row->name, text) == 0) {
      *code = row->code;
      return 1;
    }
  }
  return 0;
}

const KeyNameEntry* FindKeyByCode(InputCode code) {
  for (const KeyNameEntry* row = KeyNameTable; row->code != kKeyNameTableEnd; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}
