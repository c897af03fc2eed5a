// The key assignment file the installer puts in place when a user has none:
// read with the module's own reader, every command bound once, no input
// taken twice, and written back byte for byte as the module writes it at
// shut-down.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "input/command_table.h"
#include "input/key_file.h"
#include "support/file_bytes.h"
#include "support/wine_path.h"

namespace {

std::string DefaultKeyFilePath() {
#ifdef _WIN32
  return WinePath(SV_DEFAULT_KEY_FILE);
#else
  return SV_DEFAULT_KEY_FILE;
#endif
}

struct DefaultKeys {
  std::string bytes;
  KeyBindingTable table;
};

const DefaultKeys& Defaults() {
  static DefaultKeys d;
  static int loaded = 0;
  if (!loaded) {
    loaded = 1;
    d.bytes = ReadFileBytes(DefaultKeyFilePath());
    ClearKeyBindingTable(&d.table);
    EXPECT_EQ(1, ReadKeyBindings(DefaultKeyFilePath().c_str(), kKeyFileSection, &d.table));
  }
  return d;
}

// The lines of the file that hold an entry (a "=" in them).
int EntryLines(const std::string& bytes) {
  int n = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    if (bytes.substr(start, end - start).find('=') != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

bool IsPilotCommand(const char* name) { return std::strncmp(name, "Pilot", 5) == 0; }

}  // namespace

TEST(DefaultKeyFile, EveryLineIsTakenAndNamesACommandOfTheTable) {
  const DefaultKeys& d = Defaults();
  ASSERT_NE(d.bytes, "<missing>") << DefaultKeyFilePath();
  EXPECT_EQ(d.table.count, EntryLines(d.bytes));
  for (int i = 0; i < d.table.count; ++i)
    EXPECT_NE(FindCommandDescription(d.table.items[i].name), nullptr) << d.table.items[i].name;
}

TEST(DefaultKeyFile, EveryCommandIsBoundExactlyOnce) {
  const DefaultKeys& d = Defaults();
  for (int c = 0; c < kCommandRows; ++c) {
    int bound = 0;
    for (int i = 0; i < d.table.count; ++i)
      if (std::strcmp(d.table.items[i].name, CommandTable[c].name) == 0 && d.table.items[i].code != 0) ++bound;
    EXPECT_EQ(bound, 1) << CommandTable[c].name;
  }
}

TEST(DefaultKeyFile, NoInputIsBoundTwice) {
  const DefaultKeys& d = Defaults();
  std::set<std::pair<int, int>> inputs;
  for (int i = 0; i < d.table.count; ++i) {
    const KeyBinding& b = d.table.items[i];
    EXPECT_TRUE(inputs.insert({b.code, b.modifiers}).second) << b.name << " takes an input already bound";
  }
}

// Keys held with Alt, and F10, never reach the module; a walking key with a
// modifier would miss its release whenever the modifier is let go first.
TEST(DefaultKeyFile, EveryBindingCanFire) {
  const DefaultKeys& d = Defaults();
  for (int i = 0; i < d.table.count; ++i) {
    const KeyBinding& b = d.table.items[i];
    EXPECT_EQ(b.modifiers & (ModAlt | ModInverse), 0) << b.name;
    EXPECT_NE(b.code, 121) << b.name << " on F10";
    EXPECT_EQ(b.nz, 0) << b.name;
    if (IsPilotCommand(b.name)) {
      EXPECT_EQ(b.modifiers, 0) << b.name;
      EXPECT_EQ(b.doubleAction, 1) << b.name << " would walk on after the key is let go";
    }
  }
}

TEST(DefaultKeyFile, WrittenBackByteForByte) {
  const DefaultKeys& d = Defaults();
  std::string path = ::testing::TempDir() + "sv_default_keys_written.cfg";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(1, WriteKeyBindings(f, kKeyFileSection, &d.table));
  std::fclose(f);
  EXPECT_EQ(ReadFileBytes(path), d.bytes);
  std::remove(path.c_str());
}
