#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "fake/fake_platform.h"
#include "support/file_bytes.h"
#include "input/key_file.h"
#include "input/key_tokens.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

// Each test runs as a process of its own, many at once: names per test.
std::string TempPath(const char* name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "sv_keyfile_" + test->test_suite_name() + "_" + test->name() + "_" + name;
}



struct Table {
  KeyBindingTable t;
  Table() { ClearKeyBindingTable(&t); }
};

// Reads a file made of text; the table lives in static storage (it is 7 KB).
KeyBindingTable* ReadText(const std::string& text, const char* name = "read.cfg") {
  static Table table;
  ClearKeyBindingTable(&table.t);
  std::string path = TempPath(name);
  EXPECT_TRUE(WriteFileBytes(path, text));
  EXPECT_EQ(1, ReadKeyBindings(path.c_str(), "Keyboard", &table.t));
  std::remove(path.c_str());
  return &table.t;
}

KeyBinding Make(const char* name, InputCode code, int modifiers = 0, int doubleAction = 0, int nz = 0) {
  KeyBinding b = {};
  std::snprintf(b.name, sizeof b.name, "%s", name);
  b.code = code;
  b.modifiers = modifiers;
  b.doubleAction = doubleAction;
  b.nz = nz;
  return b;
}

std::string Written(const KeyBindingTable& t) {
  std::string path = TempPath("written.cfg");
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(nullptr, f);
  EXPECT_EQ(1, WriteKeyBindings(f, "Keyboard", &t));
  std::fclose(f);
  std::string s = ReadFileBytes(path);
  std::remove(path.c_str());
  return s;
}

TEST(ReadKeyBindings, EntriesAsTheFileStatesThem) {
  struct Case {
    const char* text;
    int count;  // bindings made
    const char* name;
    InputCode code;
    int modifiers;
    int doubleAction;
    int nz;
  } cases[] = {
      {"[keyboard] ToggleFlyBy=F", 1, "ToggleFlyBy", 70, 0, 0, 0},
      {"[KEYBOARD]\nToggleFlyBy=F", 1, "ToggleFlyBy", 70, 0, 0, 0},
      {"[ Keyboard ]\nToggleFlyBy=F", 0, "", 0, 0, 0, 0},
      {"[Keyboard]\nToggleFlyBy = F\n", 0, "", 0, 0, 0, 0},
      {"[Keyboard]\nToggleFlyBy=f,shift\n", 1, "ToggleFlyBy", 70, ModShift, 0, 0},
      {"[Keyboard]\nPilotUp=\n", 1, "PilotUp", 0, 0, 0, 0},
      {"[Keyboard]\nPilotUp=NONE\n", 1, "PilotUp", 0, 0, 0, 0},
      {"[Keyboard]\nSetup=NZ250\n", 1, "Setup", 0, 0, 0, 100},
      {"[Keyboard]\nSetup=NZ-5\n", 1, "Setup", 0, 0, 0, 0},
      {"[Keyboard]\nSetup=NZ\n", 1, "Setup", 0, 0, 0, 0},
      {"[Keyboard]\nSetup=NZ99999999999999999999\n", 1, "Setup", 0, 0, 0, 100},
      {"[Keyboard]\nToggleFlyBy=NUMPAD_1,NUMPAD_2\n", 1, "ToggleFlyBy", 98, 0, 0, 0},
      {"[Keyboard]\nToggleFlyBy=F//\n", 1, "ToggleFlyBy", 70, 0, 0, 0},
      {"[Keyboard]\n//ToggleFlyBy=F\n", 0, "", 0, 0, 0, 0},
      {"[Keyboard]\nSetup=F[\n", 0, "", 0, 0, 0, 0},
      {"[Keyboard]\nSetup=F9,CONTROL,ALT,INVERSE,DOUBLE,NZ7\n", 1, "Setup", 120, 14, 1, 7},
      {"[Keyboard]\nX=SHIFTED\n", 1, "X", 'S', 0, 0, 0},
      {"[Keyboard]\nX=JOYSTICK_1_BUTTON_3,DOUBLE\n", 1, "X", 312, 0, 1, 0},
      {"[Keyboard]\n,,Setup,junk=A\n", 1, "Setup", 'A', 0, 0, 0},
      {"[Keyboard]\nSetup\x01junk=A\n", 1, "Setup", 'A', 0, 0, 0},
      {"[Keyboard]\nSetup=\xE9" "A\n", 1, "Setup", 'A', 0, 0, 0},
      {"[Keyboard]\nlower=a\n", 1, "lower", 'A', 0, 0, 0},
      {"[Keyboard]\nA=B=C\n", 1, "A", 'C', 0, 0, 0},
      // A separator at the end leaves an empty key token: code 0.
      {"[Keyboard]\nSetup=F9,\n", 1, "Setup", 0, 0, 0, 0},
      {"[Keyboard]\nSetup=F9,SHIFT,\n", 1, "Setup", 0, ModShift, 0, 0},
      {"[Keyboard]\nSetup=,F9\n", 1, "Setup", 120, 0, 0, 0},
      {"[Keyboard]\n=F\n", 1, "", 70, 0, 0, 0},
      {"[Keyboard]\n=\n", 0, "", 0, 0, 0, 0},
      {"[Keyboard]\nNoEquals\n", 0, "", 0, 0, 0, 0},
      // The last entry is read also without a final line end.
      {"[Keyboard]\r\n\r\nSetup=F9", 1, "Setup", 120, 0, 0, 0},
      // Before the header nothing counts.
      {"Setup=F9\n[Other]\nSetup=F8\n", 0, "", 0, 0, 0, 0},
      // The word that ends a section is not a header itself...
      {"[Keyboard]\nx=[Keyboard]\nSetup=F9\n", 0, "", 0, 0, 0, 0},
      // ...but a later header opens the section again.
      {"[Keyboard]\n[Other]\nA=B\n[Keyboard]\nSetup=F9\n", 1, "Setup", 120, 0, 0, 0},
      // The module's own number forms.
      {"[Keyboard]\nX=KEY_27\n", 1, "X", 27, 0, 0, 0},
      {"[Keyboard]\nX=key_16,shift\n", 1, "X", 16, ModShift, 0, 0},
      {"[Keyboard]\nX=JOYSTICK_4_BUTTON_128\n", 1, "X", 1037, 0, 0, 0},
      {"[Keyboard]\nX=JOYSTICK_2_BUTTON_31\n", 1, "X", 540, 0, 0, 0},
      {"[Keyboard]\nX=CODE_-12\n", 1, "X", -12, 0, 0, 0},
      {"[Keyboard]\nX=KEY_256\n", 1, "X", 'K', 0, 0, 0},
      {"[Keyboard]\nX=KEY_\n", 1, "X", 'K', 0, 0, 0},
      {"[Keyboard]\nX=JOYSTICK_1_BUTTON_129\n", 1, "X", 'J', 0, 0, 0},
      {"[Keyboard]\nX=JOYSTICK_1_BUTTON_30X\n", 1, "X", 'J', 0, 0, 0},
      {"[Keyboard]\nX=CODE_99999999999\n", 1, "X", 'C', 0, 0, 0},
      // Read as text: a UTF-8 byte order mark (Notepad) is skipped, a Ctrl-Z
      // ends the file.
      {"\xEF\xBB\xBF[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\n", 1, "Setup", 120, ModControl, 0, 0},
      {"\xEF\xBB\xBF" "Setup=F9\r\n", 0, "", 0, 0, 0, 0},
      {"\xEF\xBB[Keyboard]\r\nSetup=F9\r\n", 0, "", 0, 0, 0, 0},
      // All three bytes make the mark: EF BB 'X' is a first word of its own.
      {"\xEF\xBBX[Keyboard]\r\nSetup=F9\r\n", 0, "", 0, 0, 0, 0},
      {"[Keyboard]\r\nSetup=F9\x1A", 1, "Setup", 120, 0, 0, 0},
      {"[Keyboard]\r\nSetup=F9\r\n\x1AToggleFlyBy=F\r\n", 1, "Setup", 120, 0, 0, 0},
      // Also right after a word (the Windows C library's text mode stops there).
      {"[Keyboard]\r\nSetup=F9\x1AToggleFlyBy=F\r\n", 1, "Setup", 120, 0, 0, 0},
      // At most ten digits in the number forms.
      {"[Keyboard]\nX=KEY_0000000065\n", 1, "X", 65, 0, 0, 0},
      {"[Keyboard]\nX=KEY_00000000065\n", 1, "X", 'K', 0, 0, 0},
      // Two "=" in a row are one separator.
      {"[Keyboard]\nToggleFlyBy=F==SHIFT\n", 1, "ToggleFlyBy", 70, ModShift, 0, 0},
  };
  for (const Case& c : cases) {
    KeyBindingTable* t = ReadText(c.text);
    ASSERT_EQ(c.count, t->count) << c.text;
    if (c.count == 0) continue;
    const KeyBinding& b = t->items[0];
    EXPECT_STREQ(c.name, b.name) << c.text;
    EXPECT_EQ(c.code, b.code) << c.text;
    EXPECT_EQ(c.modifiers, b.modifiers) << c.text;
    EXPECT_EQ(c.doubleAction, b.doubleAction) << c.text;
    EXPECT_EQ(c.nz, b.nz) << c.text;
    EXPECT_EQ(0, b.active);
    EXPECT_EQ(0, b.repeatArmed);
  }
}

TEST(ReadKeyBindings, AppendsInFileOrderUpToTheCapacity) {
  std::string text = "[Keyboard]\n";
  for (int i = 0; i < 300; ++i) text += "Setup=NZ" + std::to_string(i % 100) + "\n";
  KeyBindingTable* t = ReadText(text);
  EXPECT_EQ(256, t->count);
  EXPECT_EQ(55, t->items[255].nz);

  t = ReadText("[Keyboard]\nToggleFlyBy=F\nToggleFlyBy=G,SHIFT\n");
  ASSERT_EQ(2, t->count);
  EXPECT_EQ('F', t->items[0].code);
  EXPECT_EQ('G', t->items[1].code);
  // Reading appends to what is there.
  std::string path = TempPath("append.cfg");
  ASSERT_TRUE(WriteFileBytes(path, "[Keyboard]\nSetup=F9\n"));
  EXPECT_EQ(1, ReadKeyBindings(path.c_str(), "Keyboard", t));
  std::remove(path.c_str());
  ASSERT_EQ(3, t->count);
  EXPECT_EQ(120, t->items[2].code);
}

TEST(ReadKeyBindings, MissingFileIsNotOpened) {
  static Table table;
  EXPECT_EQ(0, ReadKeyBindings(TempPath("does_not_exist.cfg").c_str(), "Keyboard", &table.t));
  EXPECT_EQ(0, table.t.count);
}

TEST(ReadKeyBindings, OverlongWordsAndNamesNeverOverflow) {
  const std::string longName(32, 'N');
  const std::string fitName(31, 'N');
  const std::string longWord = "Setup=" + std::string(1100, 'A');
  const std::string exactWord = "Setup=" + std::string(1023 - 6, 'A');
  struct Case {
    std::string text;
    int count;
    const char* what;
  } cases[] = {
      {"[Keyboard]\n" + longName + "=F\n", 0, "a name of 32 characters is skipped"},
      {"[Keyboard]\n" + fitName + "=F\n", 1, "a name of 31 characters is kept"},
      {"[Keyboard]\n" + longWord + "\nSetup=F9\n", 1, "a word over 1023 characters is skipped"},
      {"[Keyboard]\n" + exactWord + "\n", 1, "a word of 1023 characters is read"},
      {"[Keyboard]\nX" + std::string(2000, '[') + "\nSetup=F9\n", 0, "a long word with [ still ends the section"},
      {"[Keyboard]\n" + std::string(5000, 'x') + "=F\nSetup=F9\n", 1, "a line of 5000 characters"},
      {"[" + std::string(2000, 'K') + "]\nSetup=F9\n", 0, "a long header matches nothing"},
  };
  for (const Case& c : cases) {
    KeyBindingTable* t = ReadText(c.text);
    EXPECT_EQ(c.count, t->count) << c.what;
    if (c.count == 1 && t->count == 1) {
      EXPECT_LT(std::strlen(t->items[0].name), 32u) << c.what;
    }
  }
  KeyBindingTable* t = ReadText("[Keyboard]\n" + fitName + "=F\n");
  ASSERT_EQ(1, t->count);
  EXPECT_EQ(fitName, t->items[0].name);
}

TEST(ReadKeyBindings, RandomBytesNeverCrash) {
  std::mt19937 random(7);
  std::string bytes(1 << 20, 0);
  for (char& c : bytes) c = static_cast<char>(random());
  // A header now and then lets the entry reader see the noise too.
  for (size_t at = 0; at + 12 < bytes.size(); at += 4099) std::memcpy(&bytes[at], " [Keyboard] ", 12);
  KeyBindingTable* t = ReadText(bytes, "noise.cfg");
  EXPECT_LE(t->count, 256);
}

TEST(WriteKeyBindings, TheThreeBindingExampleToTheByte) {
  static Table table;
  AddKeyBinding(&table.t, Make("ToggleMouseLook", 1002));
  AddKeyBinding(&table.t, Make("Setup", 120, ModControl));
  AddKeyBinding(&table.t, Make("PilotForward", 312, 0, 1));
  EXPECT_EQ(
      "[Keyboard]\r\n\r\n"
      "ToggleMouseLook=MOUSE_BUTTON_2\r\n"
      "Setup=F9,CONTROL\r\n"
      "PilotForward=JOYSTICK_1_BUTTON_3,DOUBLE\r\n"
      "\r\n",
      Written(table.t));
}

TEST(WriteKeyBindings, KeyTokensAndModifierOrder) {
  struct Case {
    KeyBinding b;
    const char* line;
  } cases[] = {
      {Make("ToggleFlyBy", 70, ModShift), "ToggleFlyBy=F,SHIFT"},
      {Make("A", 65), "A=A"},
      {Make("S", 308), "S=JOYSTICK_1_SLIDER_3"},
      {Make("N", 0), "N=NONE"},
      {Make("All", 1037, 15, 1, 100), "All=JOYSTICK_4_BUTTON_128,SHIFT,CONTROL,ALT,INVERSE,DOUBLE,NZ100"},
      {Make("Esc", 27), "Esc=KEY_27"},
      {Make("Shift", 16, ModShift), "Shift=KEY_16,SHIFT"},
      {Make("Comma", ','), "Comma=KEY_44"},
      {Make("Equals", '='), "Equals=KEY_61"},
      {Make("Bracket", '['), "Bracket=KEY_91"},
      {Make("Lower", 'j'), "Lower=KEY_106"},
      {Make("High", 0xDE), "High=KEY_222"},
      {Make("Button31", 340), "Button31=JOYSTICK_1_BUTTON_31"},
      {Make("Wheel", 1004), "Wheel=MOUSE_WHEEL_UP"},
      {Make("Mouse", 1000), "Mouse=MOUSE_BUTTON_0"},
      {Make("Odd", 300 + 200 * 4), "Odd=CODE_1100"},
      {Make("//Slash", 'F'), ",//Slash=F"},
  };
  for (const Case& c : cases) {
    static Table table;
    ClearKeyBindingTable(&table.t);
    AddKeyBinding(&table.t, c.b);
    EXPECT_EQ(std::string("[Keyboard]\r\n\r\n") + c.line + "\r\n\r\n", Written(table.t)) << c.line;
  }
}

// Every binding the key capture can produce, and the entries the reader can
// make, come back from the file as they were written.
TEST(KeyFile, WrittenTablesReadBackTheSame) {
  static Table written;
  const InputCode codes[] = {0,   8,   13,  16,  17,  18,  27,   32,   44,   47,   48,   57,  61,  65,  90,
                             91,  93,  106, 111, 112, 127, 128,  186,  188,  222,  255,  300, 309, 310, 339,
                             340, 437, 510, 637, 937, 999, 1000, 1003, 1004, 1006, 1037, -1,  65535, 2147483647};
  for (InputCode code : codes) {
    for (int modifiers : {0, 1, 15}) {
      AddKeyBinding(&written.t, Make("ToggleFlyBy", code, modifiers, modifiers & 1, code & 1 ? 100 : 0));
    }
  }
  AddKeyBinding(&written.t, Make("//Odd", 'F'));
  AddKeyBinding(&written.t, Make("", 'F'));
  AddKeyBinding(&written.t, Make("lower_case.name/x", 'Q'));
  ASSERT_LE(written.t.count, 256);

  std::string path = TempPath("agreement.cfg");
  FakeReset();
  ASSERT_EQ(1, SaveKeyBindings(path.c_str(), "Keyboard", &written.t));
  static Table read;
  ASSERT_EQ(1, ReadKeyBindings(path.c_str(), "Keyboard", &read.t));
  std::remove(path.c_str());
  ASSERT_EQ(written.t.count, read.t.count);
  for (int i = 0; i < written.t.count; ++i) {
    const KeyBinding& w = written.t.items[i];
    const KeyBinding& r = read.t.items[i];
    EXPECT_STREQ(w.name, r.name) << i;
    EXPECT_EQ(w.code, r.code) << "code " << w.code;
    EXPECT_EQ(w.modifiers, r.modifiers) << "code " << w.code;
    EXPECT_EQ(w.doubleAction, r.doubleAction) << "code " << w.code;
    EXPECT_EQ(w.nz, r.nz) << "code " << w.code;
  }
}

TEST(KeyTokens, EveryCodeOfTheFileHasOneToken) {
  // Each token the writer makes stands for its code again, for every code a
  // capture can give (keys, mouse, all joystick buttons).
  for (InputCode code = 0; code < 1100; ++code) {
    char token[kKeyTokenSize];
    KeyTokenForCode(code, token, sizeof token);
    EXPECT_EQ(code, CodeForKeyToken(token)) << token;
  }
}

TEST(SaveKeyBindings, ReplacesTheFileOnlyWhenAllWasWritten) {
  static Table table;
  AddKeyBinding(&table.t, Make("Setup", 120, ModControl));
  const std::string path = TempPath("save.cfg");
  const std::string old = "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\n\r\n";

  // The replacement fails: the old file stays, no temporary is left.
  FakeReset();
  ASSERT_TRUE(WriteFileBytes(path, old));
  FakeSetReplaceFileFails(1);
  EXPECT_EQ(0, SaveKeyBindings(path.c_str(), "Keyboard", &table.t));
  EXPECT_EQ(old, ReadFileBytes(path));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));

  // The temporary cannot be created (a folder stands in its place).
  FakeReset();
  std::string blocker = path + ".new";
#ifdef _WIN32
  ASSERT_EQ(0, std::system(("mkdir \"" + blocker + "\"").c_str()));
#else
  ASSERT_EQ(0, std::system(("mkdir '" + blocker + "'").c_str()));
#endif
  EXPECT_EQ(0, SaveKeyBindings(path.c_str(), "Keyboard", &table.t));
  EXPECT_EQ(old, ReadFileBytes(path));
#ifdef _WIN32
  std::system(("rmdir \"" + blocker + "\"").c_str());
#else
  std::system(("rmdir '" + blocker + "'").c_str());
#endif

  // Success: the new text, exactly.
  EXPECT_EQ(1, SaveKeyBindings(path.c_str(), "Keyboard", &table.t));
  EXPECT_EQ("[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\n\r\n", ReadFileBytes(path));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  std::remove(path.c_str());
}

// A write that fails part way (a full disk; here a child process under a
// small file size limit) leaves the old file and no temporary.
TEST(SaveKeyBindings, AWriteThatFailsLeavesTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a child process with a file size limit";
#else
  static Table table;
  for (int i = 0; i < 20; ++i) AddKeyBinding(&table.t, Make("Setup", 120, ModControl));
  const std::string path = TempPath("limited.cfg");
  const std::string old = "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\n\r\n";
  FakeReset();
  ASSERT_TRUE(WriteFileBytes(path, old));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {64, 64};  // the new text is some 370 bytes
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(SaveKeyBindings(path.c_str(), "Keyboard", &table.t) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the save did not report the failed write";
  EXPECT_EQ(old, ReadFileBytes(path));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  std::remove(path.c_str());
#endif
}

#ifdef __linux__
TEST(WriteKeyBindings, ReportsAStreamThatFailed) {
  static Table table;
  AddKeyBinding(&table.t, Make("Setup", 120));
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(nullptr, full);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(0, WriteKeyBindings(full, "Keyboard", &table.t));
  std::fclose(full);
}
#endif

// A root folder for the key file and its backup; on Linux the two names
// under it are plain files of the temporary folder.
struct KeyFileRoot {
  std::string root, path, backup;
  explicit KeyFileRoot(const std::string& folder) : root(folder) {
#ifdef _WIN32
    std::system(("mkdir \"" + root + "\"").c_str());
#endif
    path = root + "\\" + kKeyFileName;
    backup = root + "\\" + kKeyFileBackupName;
    std::remove(path.c_str());
    std::remove(backup.c_str());
  }
  ~KeyFileRoot() {
    std::remove(path.c_str());
    std::remove(backup.c_str());
#ifdef _WIN32
    std::system(("rmdir \"" + root + "\"").c_str());
#endif
  }
};

// Start-up as the module does it: the file read into the table, and a copy
// of the table kept as read.
void StartUp(const KeyFileRoot& r, KeyBindingTable* table, KeyBindingTable* asRead) {
  ClearKeyBindingTable(table);
  LoadKeyAssignmentFile(r.root.c_str(), table);
  *asRead = *table;
}

TEST(KeyAssignmentFile, AnUnchangedTableLeavesTheFileAsItIs) {
  const char utf16[] = "\xFF\xFE[\0K\0e\0y\0b\0o\0a\0r\0d\0]\0";
  const std::string cases[] = {
      "[Keyboard]\r\n\r\n// mine\r\nToggleFlyBy=F,SHIFT\r\n\r\n",
      "[Keyboard]\r\nToggleFlyBy = F\r\nSetup=F9\r\n",
      "[Keyboard]\r\nSetup=F9\r\nACommandNameOfMoreThan31Characters=Q\r\n",
      "[Keyboard]\r\nSetup=F9\r\n\x1Atext after the end\r\n",
      "[Keyboard]\r\nToggleFlyBy=NUMPAD8\r\n",
      "[Other]\r\nA=B\r\n[Keyboard]\r\nSetup=F9,control,NZ5\r\n",
      std::string(utf16, sizeof utf16 - 1),
      "[Keyboard]\r\n",
  };
  KeyFileRoot r(TempPath("root"));
  static Table table, asRead;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    FakeReset();
    ASSERT_TRUE(WriteFileBytes(r.path, text));
    StartUp(r, &table.t, &asRead.t);
    // Run-time state is no change of the file.
    for (int i = 0; i < table.t.count; ++i) table.t.items[i].active = table.t.items[i].repeatArmed = 1;
    EXPECT_EQ(0, SaveKeyAssignmentFile(r.root.c_str(), &table.t, &asRead.t));
    EXPECT_EQ(text, ReadFileBytes(r.path));
    EXPECT_EQ("<missing>", ReadFileBytes(r.backup));
  }
}

TEST(KeyAssignmentFile, AChangedTableIsWrittenAfterTheOldFileIsCopied) {
  const std::string old = "[Keyboard]\r\n// mine\r\nSetup=F9,CONTROL\r\nToggleFlyBy=F\r\n";
  struct Case {
    const char* name;
    void (*change)(KeyBindingTable*);
    const char* written;
  };
  const Case cases[] = {
      {"a binding added", [](KeyBindingTable* t) { AddKeyBinding(t, Make("PilotUp", 'U')); },
       "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\nToggleFlyBy=F\r\nPilotUp=U\r\n\r\n"},
      {"a binding removed", [](KeyBindingTable* t) { t->count = 1; }, "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\n\r\n"},
      {"every binding removed", [](KeyBindingTable* t) { t->count = 0; }, "[Keyboard]\r\n\r\n\r\n"},
      {"the order", [](KeyBindingTable* t) { std::swap(t->items[0], t->items[1]); },
       "[Keyboard]\r\n\r\nToggleFlyBy=F\r\nSetup=F9,CONTROL\r\n\r\n"},
      {"a name", [](KeyBindingTable* t) { std::snprintf(t->items[1].name, kBindingNameSize, "ToggleFlyBz"); },
       "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\nToggleFlyBz=F\r\n\r\n"},
      {"a code", [](KeyBindingTable* t) { t->items[1].code = 'G'; },
       "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\nToggleFlyBy=G\r\n\r\n"},
      {"the modifiers", [](KeyBindingTable* t) { t->items[0].modifiers = ModInverse; },
       "[Keyboard]\r\n\r\nSetup=F9,INVERSE\r\nToggleFlyBy=F\r\n\r\n"},
      {"double action", [](KeyBindingTable* t) { t->items[1].doubleAction = 1; },
       "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\nToggleFlyBy=F,DOUBLE\r\n\r\n"},
      {"nz", [](KeyBindingTable* t) { t->items[1].nz = 7; },
       "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\nToggleFlyBy=F,NZ7\r\n\r\n"},
  };
  KeyFileRoot r(TempPath("root"));
  static Table table, asRead;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReset();
    ASSERT_TRUE(WriteFileBytes(r.path, old));
    // An older backup is replaced.
    ASSERT_TRUE(WriteFileBytes(r.backup, "older"));
    StartUp(r, &table.t, &asRead.t);
    ASSERT_EQ(2, table.t.count);
    c.change(&table.t);
    EXPECT_EQ(1, SaveKeyAssignmentFile(r.root.c_str(), &table.t, &asRead.t));
    EXPECT_EQ(c.written, ReadFileBytes(r.path));
    EXPECT_EQ(old, ReadFileBytes(r.backup));
  }
}

TEST(KeyAssignmentFile, NothingIsWrittenWhenTheOldFileCannotBeCopied) {
  const std::string old = "[Keyboard]\r\n// mine\r\nSetup=F9\r\n";
  KeyFileRoot r(TempPath("root"));
  static Table table, asRead;
  FakeReset();
  ASSERT_TRUE(WriteFileBytes(r.path, old));
  ASSERT_TRUE(WriteFileBytes(r.backup, "older"));
  StartUp(r, &table.t, &asRead.t);
  AddKeyBinding(&table.t, Make("PilotUp", 'U'));
  FakeSetCopyFileFails(1);
  EXPECT_EQ(0, SaveKeyAssignmentFile(r.root.c_str(), &table.t, &asRead.t));
  EXPECT_EQ(old, ReadFileBytes(r.path));
  EXPECT_EQ("older", ReadFileBytes(r.backup));
  EXPECT_EQ("<missing>", ReadFileBytes(r.path + ".new"));
}

TEST(KeyAssignmentFile, AMissingFileIsWrittenOnlyForATableWithABinding) {
  KeyFileRoot r(TempPath("root"));
  static Table table, asRead;
  FakeReset();
  // Missing at start-up and still nothing bound: no file appears.
  StartUp(r, &table.t, &asRead.t);
  EXPECT_EQ(0, SaveKeyAssignmentFile(r.root.c_str(), &table.t, &asRead.t));
  EXPECT_EQ("<missing>", ReadFileBytes(r.path));
  // Read with a binding, removed meanwhile, and the binding taken away: none either.
  AddKeyBinding(&asRead.t, Make("Setup", 120));
  EXPECT_EQ(0, SaveKeyAssignmentFile(r.root.c_str(), &table.t, &asRead.t));
  EXPECT_EQ("<missing>", ReadFileBytes(r.path));
  // A binding added: the file, and no backup of what was not there.
  ClearKeyBindingTable(&asRead.t);
  AddKeyBinding(&table.t, Make("Setup", 120));
  EXPECT_EQ(1, SaveKeyAssignmentFile(r.root.c_str(), &table.t, &asRead.t));
  EXPECT_EQ("[Keyboard]\r\n\r\nSetup=F9\r\n\r\n", ReadFileBytes(r.path));
  EXPECT_EQ("<missing>", ReadFileBytes(r.backup));
}

TEST(KeyBindings, TheCopyAsReadIsKeptAndReset) {
  FakeReset();
  ResetKeyBindings();
  AddKeyBinding(ModuleKeyBindings(), Make("Setup", 120));
  KeepKeyBindingsAsRead();
  AddKeyBinding(ModuleKeyBindings(), Make("PilotUp", 'U'));
  ASSERT_EQ(1, KeyBindingsAsRead()->count);
  EXPECT_STREQ("Setup", KeyBindingsAsRead()->items[0].name);
  EXPECT_EQ(0, SameKeyBindings(ModuleKeyBindings(), KeyBindingsAsRead()));
  ResetKeyBindings();
  EXPECT_EQ(0, KeyBindingsAsRead()->count);
  EXPECT_EQ(1, SameKeyBindings(ModuleKeyBindings(), KeyBindingsAsRead()));
}

TEST(KeyAssignmentFile, NothingHappensWithoutARootFolder) {
  static Table table;
  FakeReset();
  EXPECT_EQ(0, LoadKeyAssignmentFile("", &table.t));
  static Table other;
  AddKeyBinding(&other.t, Make("Setup", 120));
  EXPECT_EQ(0, SaveKeyAssignmentFile("", &table.t, &other.t));
  EXPECT_EQ(0, LoadKeyAssignmentFile(nullptr, &table.t));
  // A root folder that does not exist: nothing is read or written.
  EXPECT_EQ(0, LoadKeyAssignmentFile("Z:\\no\\such\\folder", &table.t));
  EXPECT_EQ(0, SaveKeyAssignmentFile((TempPath("missing_dir") + "/sub").c_str(), &table.t, &other.t));
}

}  // namespace
