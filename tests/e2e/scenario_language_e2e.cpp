// The scenario language itself: its table of commands agrees with the
// README, and a line with bad arguments stops the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

// First cells of the rows of the README's option and command tables.
std::vector<std::string> ReadmeUsages() {
  std::string text = ReadScenarioFile("README.md");
  size_t from = text.find("## Scenario language");
  size_t to = text.find("## Record");
  std::vector<std::string> usages;
  if (from == std::string::npos || to == std::string::npos) return usages;
  size_t at = from;
  while ((at = text.find("\n| `", at)) != std::string::npos && at < to) {
    size_t start = at + 4;
    size_t end = text.find("` |", start);
    std::string cell = text.substr(start, end - start);
    std::string usage;
    for (size_t i = 0; i < cell.size(); ++i) {
      if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == '|') continue;
      usage.push_back(cell[i]);
    }
    usages.push_back(usage);
    at = end;
  }
  return usages;
}

}  // namespace

TEST(ScenarioLanguage, ReadmeDocumentsExactlyTheCommandTable) {
  StandinRun run = RunStandin("record-commands\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::multiset<std::string> code;
  for (const std::string& l : run.With("usage ")) code.insert(l.substr(6));
  ASSERT_GT(code.size(), 50u) << run.Dump();
  std::vector<std::string> readme = ReadmeUsages();
  std::multiset<std::string> documented(readme.begin(), readme.end());
  for (const std::string& u : code) {
    EXPECT_EQ(code.count(u), 1u) << "twice in the table: " << u;
    EXPECT_EQ(documented.count(u), 1u) << "not in the README exactly once: " << u;
  }
  for (const std::string& u : documented) EXPECT_EQ(code.count(u), 1u) << "documented but not in the table: " << u;
}

TEST(ScenarioLanguage, ABadLineStopsTheRunWithItsUsage) {
  struct Case {
    const char* line;
    const char* usage;
  };
  const Case cases[] = {
      {"frames x", "frames N [dt S] [to main|child] [via post|send]"},
      {"frames 2 dt fast", "frames N [dt S] [to main|child] [via post|send]"},
      {"frames 2 to nowhere", "frames N [dt S] [to main|child] [via post|send]"},
      {"var 86", "var ID VALUE"},
      {"key down NOSUCHKEY", "key down|up VK [to main|child]"},
      {"view show tower", "view show NAME [NAME2]"},
      {"traffic add A 1 2", "traffic add NAME LAT LON ALT [EXCLUDED] [id=N] [v3ba=X] [v534=X]"},
      {"traffic move Nobody 1 2 3", "traffic move NAME LAT LON ALT"},
      {"registry-set-dword FlyByDuration ten", "registry-set-dword NAME N"},
      {"load now later", "load [FILE]"},
      {"load Modules\\Sightvantage2004.dll", "load [FILE]"},  // the module's own file
  };
  for (const Case& c : cases) {
    // Line 1 is the registry-clear of every run, line 2 a frame, line 3 the bad line.
    StandinRun run = RunStandin(std::string("frames 1\n") + c.line + "\nframes 1\nnote not reached\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.exitCode, 4u) << c.line;
    EXPECT_TRUE(run.Has(std::string("error line=3 usage: ") + c.usage)) << run.Dump();
    EXPECT_TRUE(run.Has("stopped at line=3")) << run.Dump();
    EXPECT_EQ(run.Count("frame "), 1) << run.Dump();
    EXPECT_EQ(run.Count("> 4:"), 0) << run.Dump();
  }
}

TEST(ScenarioLanguage, ABadOptionStopsTheRunBeforeItStarts) {
  StandinRun run = RunStandin("frames 1\noption record-tower maybe\nframes 1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.exitCode, 4u);
  EXPECT_TRUE(run.Has("error line=3 usage: option record-tower on|off")) << run.Dump();
  EXPECT_EQ(run.Count("> "), 0) << run.Dump();
  EXPECT_EQ(run.Count("frame "), 0) << run.Dump();
}
