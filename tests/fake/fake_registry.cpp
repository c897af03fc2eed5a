#include "fake/fake_registry.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace {

struct FakeRegistryState {
  std::map<std::string, std::string> registry;
  std::vector<std::string> registryLog;
  int failWrites = 0;
};

FakeRegistryState g_state;
inline FakeRegistryState& State() { return g_state; }

}  // namespace

void FakeRegistryReset() { State() = FakeRegistryState(); }

std::string RegistryKey(const char* keyPath, const char* name) {
  std::string k = std::string(keyPath) + "\\" + name;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

void FakeRegistrySet(const char* keyPath, const char* name, const char* text) {
  State().registry[RegistryKey(keyPath, name)] = text;
}
int FakeRegistryGet(const char* keyPath, const char* name, std::string* text) {
  auto it = State().registry.find(RegistryKey(keyPath, name));
  if (it == State().registry.end()) return 0;
  if (text) *text = it->second;
  return 1;
}
const std::vector<std::string>& FakeRegistryLog() { return State().registryLog; }
int FakeRegistryCount() { return static_cast<int>(State().registry.size()); }
void FakeRegistryFailWrites(int fail) { State().failWrites = fail; }

// ---- The seam, as portable code sees it ----

int RegistryRead(RegistryRequest* request) {
  State().registryLog.push_back(std::string("read ") + request->valueName);
  auto it = State().registry.find(RegistryKey(request->keyPath, request->valueName));
  if (it == State().registry.end() || it->second.size() > 255) return 0;
  std::snprintf(request->text, sizeof request->text, "%s", it->second.c_str());
  return 1;
}
int RegistryWrite(const RegistryRequest* request) {
  State().registryLog.push_back(std::string("write ") + request->valueName);
  if (State().failWrites) return 0;
  State().registry[RegistryKey(request->keyPath, request->valueName)] = request->text;
  return 1;
}
