// The key assignment file the installer puts in place when a user has none:
// read with the module's own reader, every command on one line, no input
// taken twice, none of the simulator's own keys taken (NumLock on or off),
// and written back byte for byte as the module writes it at shut-down.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/command_table.h"
#include "input/input_codes.h"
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

std::string SimulatorKeysPath() {
#ifdef _WIN32
  return WinePath(SV_SIMULATOR_KEYS);
#else
  return SV_SIMULATOR_KEYS;
#endif
}

// One row of the table of the simulator's own default keys.
struct SimulatorKey {
  std::string key;
  int code;
  int modifiers;
  std::string action;
  std::string source;
};

int ModifierBits(const std::string& text) {
  if (text == "none") return 0;
  int bits = 0;
  if (text.find("SHIFT") != std::string::npos) bits |= ModShift;
  if (text.find("CONTROL") != std::string::npos) bits |= ModControl;
  if (text.find("ALT") != std::string::npos) bits |= ModAlt;
  return bits;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

const std::vector<SimulatorKey>& SimulatorKeys() {
  static std::vector<SimulatorKey> rows;
  static int loaded = 0;
  if (!loaded) {
    loaded = 1;
    std::stringstream in(ReadFileBytes(SimulatorKeysPath()));
    std::string line;
    int header = 1;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      if (header) {
        header = 0;
        continue;
      }
      std::vector<std::string> f = SplitFields(line);
      if (f.size() != 8) {
        ADD_FAILURE() << "a row of the simulator's keys without its 8 fields: " << line;
        continue;
      }
      rows.push_back({f[0], std::atoi(f[1].c_str()), ModifierBits(f[2]), f[3], f[5] + ", " + f[6]});
    }
  }
  return rows;
}

std::string ModifierText(int modifiers) {
  std::string text;
  if (modifiers & ModShift) text += ",SHIFT";
  if (modifiers & ModControl) text += ",CONTROL";
  if (modifiers & ModAlt) text += ",ALT";
  return text;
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

// Every command has its line, so Keys... lists it and Modify... binds it.
// The walking commands stand on NONE: every key they could hold without a
// modifier is one of the simulator's, and a modifier would miss the release.
TEST(DefaultKeyFile, EveryCommandHasOneLineAndAllButTheWalkingOnesAKey) {
  const DefaultKeys& d = Defaults();
  for (int c = 0; c < kCommandRows; ++c) {
    int lines = 0;
    int bound = 0;
    for (int i = 0; i < d.table.count; ++i) {
      if (std::strcmp(d.table.items[i].name, CommandTable[c].name) != 0) continue;
      ++lines;
      if (d.table.items[i].code != 0) ++bound;
    }
    EXPECT_EQ(lines, 1) << CommandTable[c].name;
    EXPECT_EQ(bound, IsPilotCommand(CommandTable[c].name) ? 0 : 1) << CommandTable[c].name;
  }
}

TEST(DefaultKeyFile, TakesNoKeyOfTheSimulator) {
  const DefaultKeys& d = Defaults();
  const std::vector<SimulatorKey>& keys = SimulatorKeys();
  ASSERT_GT(keys.size(), 50u) << SimulatorKeysPath();
  for (int i = 0; i < d.table.count; ++i) {
    const KeyBinding& b = d.table.items[i];
    if (b.code == 0) continue;
    const KeyNameEntry* row = FindKeyByCode(b.code);
    for (const SimulatorKey& k : keys) {
      if (k.code == b.code && k.modifiers == b.modifiers)
        ADD_FAILURE() << b.name << "=" << (row ? row->name : std::string(1, static_cast<char>(b.code)))
                      << ModifierText(b.modifiers) << " takes " << k.key << " (" << k.action
                      << ") from the simulator; source " << k.source;
    }
  }
}

TEST(DefaultKeyFile, NoInputIsBoundTwice) {
  const DefaultKeys& d = Defaults();
  std::set<std::pair<int, int>> inputs;
  for (int i = 0; i < d.table.count; ++i) {
    const KeyBinding& b = d.table.items[i];
    if (b.code == 0) continue;  // NONE is no input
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
