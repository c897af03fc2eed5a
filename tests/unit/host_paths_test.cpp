/*
 * Exercises two path helpers that fill a caller's buffer: one cuts a module path down to its root
 * folder, the other joins a relative path onto such a root. Both answer 1 or 0, and the cases
 * centre on short input, missing roots and the length at which a result stops fitting.
 */
#include "host/host_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostRootDir, DropsTheLastTwoPathComponents) {
  // With one separator just the file name goes, with none the text stays as it is, and an empty
  // path still returns 1.
  struct Case {
    const char* path;
    const char* root;
  } cases[] = {
      {"C:\\Sim\\Modules\\mod.dll", "C:\\Sim"},
      {"C:\\Program Files\\FS9\\Modules\\Sightvantage2004.dll", "C:\\Program Files\\FS9"},
      {"Modules\\mod.dll", "Modules"},
      {"mod.dll", "mod.dll"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[kHostPathSize];
    EXPECT_EQ(1, DeriveHostRootDir(c.path, out, sizeof out));
    EXPECT_STREQ(c.root, out) << c.path;
  }
}

TEST(HostRootDir, TooLongPathIsReportedAndStaysBounded) {
  std::string path = "C:\\" + std::string(300, 'a') + "\\Modules\\mod.dll";
  char out[kHostPathSize];
  // Planted so that the zero expected below proves a terminator was written into the last byte.
  out[kHostPathSize - 1] = 'x';
  EXPECT_EQ(0, DeriveHostRootDir(path.c_str(), out, sizeof out));
  EXPECT_EQ(0, out[kHostPathSize - 1]);
}

TEST(HostRootPath, JoinsUnderTheRootOrGivesNothing) {
  struct Case {
    const char* root;
    const char* relative;
    int ok;
    const char* path;
  } cases[] = {
      {"C:\\Sim", "Sightvantage2004.cfg", 1, "C:\\Sim\\Sightvantage2004.cfg"},
      {"C:\\Sim", "Sightvantage\\Sound\\wind.wav", 1, "C:\\Sim\\Sightvantage\\Sound\\wind.wav"},
      // An unknown root would point at the drive's root: no path at all.
      {"", "Sightvantage2004.cfg", 0, ""},
      {nullptr, "Sightvantage2004.cfg", 0, ""},
  };
  for (const Case& c : cases) {
    // The old text shows that a refused join empties the buffer.
    char out[kHostPathSize] = "stale";
    EXPECT_EQ(c.ok, BuildRootPath(c.root, c.relative, out, sizeof out)) << c.path;
    EXPECT_STREQ(c.path, out);
  }
}

TEST(HostRootPath, APathThatDoesNotFitGivesNothing) {
  const std::string root = "C:\\" + std::string(250, 'r');
  char out[kHostPathSize] = "stale";
  EXPECT_EQ(0, BuildRootPath(root.c_str(), "Sightvantage2004.cfg", out, sizeof out));
  EXPECT_STREQ("", out);
  // Two root characters, the separator, kHostPathSize - 4 letters and the terminator fill the
  // buffer exactly; one more letter is refused.
  EXPECT_EQ(1, BuildRootPath("C:", std::string(kHostPathSize - 4, 'f').c_str(), out, sizeof out));
  EXPECT_EQ(0, BuildRootPath("C:", std::string(kHostPathSize - 3, 'f').c_str(), out, sizeof out));
}

}  // namespace
