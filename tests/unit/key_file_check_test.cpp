// The entries of the key file that the reader does not take, with their
// lines, for the opt-in log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/key_file.h"
#include "input/key_file_check.h"
#include "support/file_bytes.h"

namespace {

// The suite and test names are part of the file name, so tests running at the same time do not
// share a file.
std::string TempPath() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "sv_keycheck_" + test->test_suite_name() + "_" + test->name() + ".cfg";
}

// The total may be larger than the number of problems stored, and is -1 when the file cannot be
// opened.
struct Found {
  int total;
  std::vector<KeyFileProblem> problems;
};

Found Check(const std::string& text, int capacity = 8) {
  std::string path = TempPath();
  EXPECT_TRUE(WriteFileBytes(path, text));
  Found f;
  f.problems.resize(static_cast<size_t>(capacity));
  f.total = CheckKeyFile(path.c_str(), kKeyFileSection, f.problems.data(), capacity);
  // Drops the slots that were not filled: a total of 4 with capacity 2 keeps 2, and a total of -1
  // keeps none.
  f.problems.resize(static_cast<size_t>(f.total < 0 ? 0 : (f.total < capacity ? f.total : capacity)));
  std::remove(path.c_str());
  return f;
}

}  // namespace

TEST(KeyFileCheck, NamesEachEntryTheReaderLeavesOutWithItsLine) {
  Found f = Check(
      "junk before=the section\r\n"
      "[keyboard]\r\n"
      "\r\n"
      "ToggleFlyBy=F,SHIFT //comment\r\n"
      "Bogus=B\r\n"
      "ToggleFlyBy = F\r\n"
      "TogglePilot=P ButtonClickLeft=MOUSE_BUTTON_0\r\n"
      "ThisCommandNameIsFarTooLongToBeOne=F\r\n"
      "[Other]\r\n"
      "Unknown=X\r\n");
  struct Expected {
    int line;
    int kind;
    const char* text;
  };
  const Expected expected[] = {
      {5, kKeyFileUnknownCommand, "Bogus"},
      {6, kKeyFileNotAnEntry, "ToggleFlyBy"},
      {6, kKeyFileNotAnEntry, "="},
      {6, kKeyFileNotAnEntry, "F"},
      {8, kKeyFileNotAnEntry, "ThisCommandNameIsFarTooLongToBeOne=F"},
  };
  ASSERT_EQ(f.total, 5);
  for (size_t i = 0; i < f.problems.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.problems[i].line, expected[i].line);
    EXPECT_EQ(f.problems[i].kind, expected[i].kind);
    EXPECT_STREQ(f.problems[i].text, expected[i].text);
  }
}

TEST(KeyFileCheck, CountsBeyondItsCapacityAndCutsLongWords) {
  const std::string text = "[Keyboard]\n" + std::string(200, 'x') + "\nA=1\nB=2\nC=3\n";
  Found all = Check(text, 4);
  ASSERT_EQ(all.total, 4);
  EXPECT_EQ(all.problems[0].line, 2);
  // One byte of the text field is kept for the terminating zero.
  EXPECT_EQ(std::string(all.problems[0].text), std::string(kKeyFileProblemTextSize - 1, 'x'));
  // With room for two, the long word and A are stored, yet the total still counts all four.
  Found two = Check(text, 2);
  EXPECT_EQ(two.total, 4);
  ASSERT_EQ(two.problems.size(), 2u);
  EXPECT_STREQ(two.problems[1].text, "A");
  EXPECT_EQ(two.problems[1].line, 3);
}

TEST(KeyFileCheck, ReadsTheFileAsTheReaderDoes) {
  // Notepad's byte order mark is no part of the header; a Ctrl-Z ends the
  // file, so what follows it is not named.
  Found marked = Check("\xEF\xBB\xBF[Keyboard]\r\nBogus=B\r\nSetup=F9\x1A\r\nNotRead=X\r\n");
  ASSERT_EQ(marked.total, 1);
  EXPECT_EQ(marked.problems[0].line, 2);
  EXPECT_STREQ(marked.problems[0].text, "Bogus");
}

TEST(KeyFileCheck, AFileWithoutTroubleAndAMissingFile) {
  EXPECT_EQ(Check("[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\nPilotForward=NUMPAD_8,DOUBLE\r\n\r\n").total, 0);
  KeyFileProblem p[1];
  // A missing file gives -1, which keeps it apart from a file without problems, which gives 0.
  EXPECT_EQ(CheckKeyFile((::testing::TempDir() + "sv_keycheck_none.cfg").c_str(), kKeyFileSection, p, 1), -1);
}

// A word over the reader's length is passed over whole, also when it begins
// like a binding of a known command: it is named, cut.
TEST(KeyFileCheck, AnOverlongWordThatBeginsLikeABindingIsNamed) {
  const std::string word = "ToggleFlyBy=F," + std::string(kKeyFileWordSize, 'X');
  Found f = Check("[Keyboard]\r\nSetup=F9\r\n" + word + "\r\nTogglePilot=P\r\n");
  ASSERT_EQ(f.total, 1);
  EXPECT_EQ(f.problems[0].line, 3);
  EXPECT_EQ(f.problems[0].kind, kKeyFileNotAnEntry);
  EXPECT_EQ(std::string(f.problems[0].text), word.substr(0, kKeyFileProblemTextSize - 1));
}

// A token that is no key name, number form or modifier is read as the key of
// its first character: named, in the case the reader reads it.
TEST(KeyFileCheck, NamesValueTokensReadAsTheirFirstCharacter) {
  struct Case {
    const char* entry;
    const char* token;  // nullptr: nothing named
  };
  const Case cases[] = {
      {"Setup=F9,CTRL", "CTRL"},
      {"PilotForward=NUMPAD8,DOUBLE", "NUMPAD8"},
      {"ToggleFlyBy=f,shifted", "SHIFTED"},
      {"ToggleFlyBy=PAGEUP", "PAGEUP"},
      {"Setup=F9,CONTROL", nullptr},
      {"Setup=a,shift", nullptr},
      {"Setup=KEY_27", nullptr},
      {"Setup=JOYSTICK_1_BUTTON_40", nullptr},
      {"Setup=NZ5,F9", nullptr},
      {"Setup=", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Found f = Check(std::string("[Keyboard]\r\n\r\n") + c.entry + "\r\n");
    if (!c.token) {
      EXPECT_EQ(f.total, 0);
      continue;
    }
    ASSERT_EQ(f.total, 1);
    EXPECT_EQ(f.problems[0].line, 3);
    EXPECT_EQ(f.problems[0].kind, kKeyFileUnknownToken);
    EXPECT_STREQ(f.problems[0].text, c.token);
  }
}
