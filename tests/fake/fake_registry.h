// The fake's registry (host/platform_registry.h): HKEY_LOCAL_MACHINE only,
// with a log of every request.
#pragma once
#include <string>
#include <vector>
#include "host/platform_registry.h"

void FakeRegistrySet(const char* keyPath, const char* name, const char* text);
// Returns 1 and the text when present.
int FakeRegistryGet(const char* keyPath, const char* name, std::string* text);
int FakeRegistryCount();
void FakeRegistryFailWrites(int fail);
// Every request in the order made: "read <value name>" or "write <value name>".
const std::vector<std::string>& FakeRegistryLog();

// "<key path>\<name>" in lower case, as Windows compares them; the fake's
// module exports are found the same way.
std::string RegistryKey(const char* keyPath, const char* name);

// Empties the registry and its log (FakeReset does every part).
void FakeRegistryReset();
