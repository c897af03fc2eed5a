// The seam's registry. Win32: src/win32/registry_win32.cpp; fake:
// tests/fake/fake_registry.cpp.
#pragma once
#include <cstdint>

// One registry request: root key, key path, value name and value text, each
// text at most 299 characters. Read fills text from a string value of at
// most 255 characters and returns 1; write stores text as a string value,
// creating the key if needed, and returns 1.
const int kRegistryTextSize = 300;
const uint32_t kRegistryLocalMachine = 0x80000002u;
struct RegistryRequest {
  uint32_t rootKey;
  char keyPath[kRegistryTextSize];
  char valueName[kRegistryTextSize];
  char text[kRegistryTextSize];
};
int RegistryRead(RegistryRequest* request);
int RegistryWrite(const RegistryRequest* request);
