// The seam's registry on real Windows.
#include <windows.h>
#include <cstdio>
#include <cstring>

#include "host/platform_registry.h"

int RegistryRead(RegistryRequest* request) {
  HKEY root = reinterpret_cast<HKEY>(static_cast<uintptr_t>(request->rootKey));
  HKEY key;
  LONG opened = RegOpenKeyExA(root, request->keyPath, 0, KEY_ALL_ACCESS, &key);
  // An account that may read the key but not write it still gets its values.
  if (opened == ERROR_ACCESS_DENIED) opened = RegOpenKeyExA(root, request->keyPath, 0, KEY_READ, &key);
  if (opened != ERROR_SUCCESS) return 0;
  char buffer[256];
  DWORD size = sizeof buffer;
  LONG status = RegQueryValueExA(key, request->valueName, nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 0;
  // The stored text need not carry its terminator; 256 characters do not fit.
  if (size == 0 || buffer[size - 1] != 0) {
    if (size >= sizeof buffer) return 0;
    buffer[size] = 0;
  }
  std::snprintf(request->text, sizeof request->text, "%s", buffer);
  return 1;
}

int RegistryWrite(const RegistryRequest* request) {
  HKEY root = reinterpret_cast<HKEY>(static_cast<uintptr_t>(request->rootKey));
  HKEY key;
  if (RegOpenKeyExA(root, request->keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyExA(root, request->keyPath, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 0;
  LONG status = RegSetValueExA(key, request->valueName, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(request->text),
                               static_cast<DWORD>(std::strlen(request->text) + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}
