// ReadKeyBindings over any bytes as a file. Whatever it reads, the table
// written and read back must be the same table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/key_file.h"

namespace {

std::string Scratch(const char* what) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/sv_key_fuzz_" + std::to_string(getpid()) + "_" + what;
}

void Check(bool ok, const char* what, int index) {
  if (ok) return;
  std::fprintf(stderr, "written and read back differ: %s of binding %d\n", what, index);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = Scratch("input.cfg");
  static const std::string output = Scratch("output.cfg");
  static const int cleanup = std::atexit([] {
    std::remove(input.c_str());
    std::remove(output.c_str());
  });
  (void)cleanup;
  static KeyBindingTable first;
  static KeyBindingTable second;

  FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ClearKeyBindingTable(&first);
  ReadKeyBindings(input.c_str(), "Keyboard", &first);
  if (first.count < 0 || first.count > first.capacity) std::abort();

  f = std::fopen(output.c_str(), "wb");
  if (!f) return 0;
  int written = WriteKeyBindings(f, "Keyboard", &first);
  std::fclose(f);
  if (!written) return 0;
  ClearKeyBindingTable(&second);
  ReadKeyBindings(output.c_str(), "Keyboard", &second);

  Check(first.count == second.count, "count", -1);
  for (int i = 0; i < first.count; ++i) {
    const KeyBinding& a = first.items[i];
    const KeyBinding& b = second.items[i];
    Check(std::memchr(a.name, 0, sizeof a.name) != nullptr, "terminated name", i);
    Check(std::strcmp(a.name, b.name) == 0, "name", i);
    Check(a.code == b.code, "code", i);
    Check(a.modifiers == b.modifiers, "modifiers", i);
    Check(a.doubleAction == b.doubleAction, "doubleAction", i);
    Check(a.nz == b.nz, "nz", i);
    Check(a.active == 0 && a.repeatArmed == 0, "run-time state", i);
    Check(a.nz >= 0 && a.nz <= 100, "nz range", i);
  }
  return 0;
}
