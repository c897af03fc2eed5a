// The opt-in log: written only when the user has created
// Sightvantage2004.log in the simulator's folder, with what the module found
// at start-up and shut-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "win32/wave_test_files.h"

namespace {

const char kLogName[] = "Sightvantage2004.log";

// Internal pilot view on, then past the five seconds after which the sounds
// are created, then unloaded.
const char kFlight[] =
    "var-geo 47.5 -122.3 378.084\n"
    "load\n"
    "frames 10 dt 0.1\n"
    "command InternalPilotView post\n"
    "frames 60 dt 0.1\n"
    "unload\n";

const char kKeyFile[] =
    "[Keyboard]\r\n"
    "\r\n"
    "ToggleFlyBy=F,SHIFT,CONTROL\r\n"
    "Bogus=B\r\n"
    "junk\r\n"
    "PilotForward=NUMPAD_8,DOUBLE\r\n"
    "\r\n";

std::vector<std::string> LogLines(const StandinRun& run, std::string* bytes) {
  *bytes = ReadFileBytes(run.root + "\\" + kLogName);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes->size()) {
    size_t end = bytes->find("\r\n", start);
    if (end == std::string::npos) end = bytes->size();
    lines.push_back(bytes->substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A line of the log; one that ends in "..." matches every line it begins.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  const size_t n = line.size();
  const bool prefix = n >= 3 && line.compare(n - 3, 3, "...") == 0;
  for (const std::string& l : lines)
    if (prefix ? l.compare(0, n - 3, line, 0, n - 3) == 0 : l == line) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "  " + l + "\n";
  return s;
}

}  // namespace

TEST(ModuleLog, NormalStartAndStop) {
  StandinRun run = RunStandin(kFlight, {{kLogName, ""}, {"Sightvantage2004.cfg", kKeyFile}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::string bytes;
  std::vector<std::string> lines = LogLines(run, &bytes);
  ASSERT_FALSE(lines.empty()) << bytes;
  EXPECT_EQ(lines.front(), "Sightvantage 2004 2.0.1");
  EXPECT_EQ(lines.back(), "end");
  // The first lines: when, which Windows, which simulator, where, and the
  // main switches as the run began.
  ASSERT_GE(lines.size(), 6u) << Joined(lines);
  EXPECT_EQ(lines[1].rfind("started 20", 0), 0u) << Joined(lines);
  EXPECT_EQ(lines[2].rfind("Windows ", 0), 0u) << Joined(lines);
  EXPECT_EQ(lines[3].rfind("simulator ", 0), 0u) << Joined(lines);
  EXPECT_EQ(lines[4], "simulator folder: " + run.root) << Joined(lines);
  EXPECT_EQ(lines[5], "switches at start: internal view functions off, fly-by on, sound on") << Joined(lines);
  EXPECT_EQ(lines[lines.size() - 2], "switches at end: internal view functions on, fly-by on, sound on")
      << Joined(lines);
  const char* expected[] = {
      "main window FS98MAIN: found",
      "hook WH_CALLWNDPROC: installed",
      "hook WH_GETMESSAGE: installed",
      "joysticks: 0",
      "module list: found",
      "GLOBAL.DLL: found",
      "G3D.DLL: found",
      "view manager: found, layout mode 3",
      "traffic container acontain.dll: found",
      "sound \"Wind 4-9.wav\": loaded",
      "sound \"Turbulence2.wav\": loaded",
      "registry written: 55 of 55 values",
      // The bindings are those read at start-up: the file stays as it is.
      "key file written: no (kept as it was)",
  };
  for (const char* line : expected) EXPECT_TRUE(HasLine(lines, line)) << line << "\n" << Joined(lines);
  // Every run starts from an empty key: the defaults.
  EXPECT_TRUE(HasLine(lines, "registry read: HKLM\\SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\"
                             "Sightvantage missing: every setting at its default"))
      << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "key file " + run.root + "\\Sightvantage2004.cfg: 3 bindings read")) << Joined(lines);
  EXPECT_EQ(kKeyFile, ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));
  EXPECT_EQ("<missing>", ReadFileBytes(run.root + "\\Sightvantage2004.cfg.bak"));
  EXPECT_LT(bytes.size(), 4096u);
}

struct LogCase {
  const char* name;
  std::string scenario;
  std::vector<ExtraFile> files;
  std::vector<std::string> lines;
  std::vector<std::string> absent = {};  // lines the log must not hold
};

// A key file whose section holds count words that give no binding.
std::string KeyFileWithProblems(int count) {
  std::string text = "[Keyboard]\r\n\r\nToggleFlyBy=F\r\n";
  for (int i = 0; i < count; ++i) text += "junk" + std::to_string(i) + "\r\n";
  return text;
}

TEST(ModuleLog, FailuresTheModuleMeets) {
  const LogCase cases[] = {
      {"no main window", std::string("option no-main-window\n") + kFlight, {}, {"main window FS98MAIN: not found (no menu)"}},
      {"no module list", std::string("option no-module-list\n") + kFlight, {},
       {"module list: not found", "GLOBAL.DLL: not found", "G3D.DLL: not found"}},
      {"internal pilot view never on", "load\nframes 60 dt 0.1\nunload\n", {},
       {"module list: found", "GLOBAL.DLL: found", "G3D.DLL: not looked for (the internal view functions were off)",
        "view manager: not looked for (the internal view functions were off)",
        "sound device: not tried (sounds start 5 s after loading with the internal view functions on)"}},
      {"no sound device", std::string("option no-sound-device\n") + kFlight, {},
       {"sound device: not opened: DirectSoundCreate8 failed with 0x88780078 (..."}},
      {"key tokens read as their first character", kFlight,
       {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nSetup=F9,CTRL\r\nPilotForward=NUMPAD8,DOUBLE\r\n"}},
       {"key file line 3: \"CTRL\" is no key name or modifier: read as the key C; the modifier is written CONTROL",
        "key file line 4: \"NUMPAD8\" is no key name or modifier: read as the key N; the number pad's keys are "
        "written NUMPAD_0 ... NUMPAD_9"}},
      {"no traffic container", std::string("option no-acontain\n") + kFlight, {},
       {"traffic container acontain.dll: not found"}},
      {"key file entries not taken", kFlight, {{"Sightvantage2004.cfg", kKeyFile}},
       {"key file line 4: unknown command \"Bogus\"", "key file line 5: not read: \"junk\""}},
      {"a sound file that is no wave file", kFlight, {{"Sightvantage\\Sound\\Walk.wav", "not a wave"}},
       {"sound \"Walk.wav\": not loaded, not a wave file", "sound \"Run.wav\": loaded"}},
      {"no key file", kFlight, {}, {}},
      {"the call-window hook refused", std::string("option refuse-hooks call\n") + kFlight, {},
       {"hook WH_CALLWNDPROC: refused", "hook WH_GETMESSAGE: installed"}},
      {"the get-message hook refused", std::string("option refuse-hooks get\n") + kFlight, {},
       {"hook WH_CALLWNDPROC: installed", "hook WH_GETMESSAGE: refused"}},
      {"the registry refuses every write", std::string("option registry-deny-write\n") + kFlight, {},
       {"registry written: 0 of 55 values"}},
      {"16 entries not taken: all of them named", kFlight, {{"Sightvantage2004.cfg", KeyFileWithProblems(16)}},
       {"key file line 19: not read: \"junk15\""},
       {"key file: 0 more entries not taken"}},
      {"17 entries not taken: one left out", kFlight, {{"Sightvantage2004.cfg", KeyFileWithProblems(17)}},
       {"key file line 19: not read: \"junk15\"", "key file: 1 more entries not taken"},
       {"key file line 20: not read: \"junk16\""}},
      {"a stereo sound file", kFlight,
       {{"Sightvantage\\Sound\\Walk.wav", PcmWave(2, 8, std::string(2000, '\x80'))}},
       {"sound \"Walk.wav\": not loaded, not mono PCM", "sound \"Run.wav\": loaded"}},
      {"a binding added in Keys...",
       std::string("load\n") + kAddFlyByBindingLines + "frames 5 dt 0.1\nunload\n",
       {{"Sightvantage2004.cfg", kKeyFile}},
       {"key file written: yes"}},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ExtraFile> files = c.files;
    files.push_back({kLogName, ""});
    StandinRun run = RunStandin(c.scenario, files);
    ASSERT_TRUE(run.Ended()) << run.Dump();
    std::string bytes;
    std::vector<std::string> lines = LogLines(run, &bytes);
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(lines, line)) << line << "\n" << Joined(lines);
    for (const std::string& line : c.absent) EXPECT_FALSE(HasLine(lines, line)) << line << "\n" << Joined(lines);
    if (std::string(c.name) == "no key file") {
      EXPECT_TRUE(HasLine(lines, "key file " + run.root + "\\Sightvantage2004.cfg: missing or unreadable, no key bound"))
          << Joined(lines);
    }
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "end") << Joined(lines);
  }
}

// The previous run's log stays as .log.old; a run writes about 6 kB at most
// whatever the key file holds.
TEST(ModuleLog, KeepsThePreviousRunsLogAndStaysSmall) {
  std::string keys = "[Keyboard]\r\n\r\n";
  for (int i = 0; i < 300; ++i) keys += "Bogus" + std::to_string(i) + "=B\r\n";
  StandinRun run = RunStandin(kFlight, {{kLogName, "the previous run\r\n"}, {"Sightvantage2004.cfg", keys}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(ReadFileBytes(run.root + "\\Sightvantage2004.log.old"), "the previous run\r\n");
  std::string bytes;
  std::vector<std::string> lines = LogLines(run, &bytes);
  EXPECT_EQ(lines.empty() ? "" : lines.front(), "Sightvantage 2004 2.0.1");
  EXPECT_LE(bytes.size(), 6144u + 16u);
}

TEST(ModuleLog, NoFileWrittenWithoutTheUsersFile) {
  StandinRun run = RunStandin(kFlight);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(ReadFileBytes(run.root + "\\" + kLogName), "<missing>");
}

// Each line is in the file as soon as it is written: a simulator that dies
// leaves what the module had logged. The file holds this run's lines only.
TEST(ModuleLog, TheLinesOfARunThatDiesAreInTheFileAndNoneOfAnEarlierRun) {
  const char* const ends[] = {"terminate\n", "exit-process\n"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    StandinRun run = RunStandin(std::string("load\nframes 10 dt 0.1\n") + end,
                                {{kLogName, "a line of an earlier run\r\n"}});
    ASSERT_TRUE(run.started) << run.Dump();
    std::string bytes;
    std::vector<std::string> lines = LogLines(run, &bytes);
    ASSERT_FALSE(lines.empty()) << bytes;
    EXPECT_EQ(lines.front().rfind("Sightvantage 2004 ", 0), 0u) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "joysticks: 0")) << Joined(lines);
    EXPECT_EQ(bytes.find("earlier run"), std::string::npos) << Joined(lines);
  }
}
