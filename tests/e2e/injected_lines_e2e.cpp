// The situations a pilot's machine plays that the stand-in injects through
// the module's imports: a controller plugged back, a key that can be read
// but not written, refused replaces and locked files, an end inside a save,
// every restore try of a lost sound device, and dialogs with frames in them.
// Each test shows what the line caused in the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"

namespace {

// Index of the first line at or after from that starts with prefix, or -1.
int Find(const StandinRun& run, const std::string& prefix, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < run.lines.size(); ++i)
    if (run.lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return -1;
}

// Lines starting with prefix between the lines at from and to.
int CountBetween(const StandinRun& run, const std::string& prefix, int from, int to) {
  int n = 0;
  for (int i = from; i >= 0 && i < to && i < static_cast<int>(run.lines.size()); ++i)
    if (run.lines[i].compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

const char kQuiet[] = "option record-views off\noption record-tower off\n";

}  // namespace

// Unplugged and plugged back, the same joystick is acquired again and its
// buttons are read as before: a bound button toggles the fly-by once more.
TEST(InjectedLines, AJoystickPluggedBackIsAcquiredAndReadAgain) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                                  "registry-set FlyByActive 0\n"
                                  "joystick add Stick 8\n"
                                  "load\n"
                                  "frames 25 dt 0.1\n"
                                  "joystick remove 1\n"
                                  "frames 3 dt 0.1\n"
                                  "joystick replug 1\n"
                                  "frames 3 dt 0.1\n"
                                  "joystick press 1 3\n"
                                  "frames 2 dt 0.1\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nToggleFlyBy=JOYSTICK_1_BUTTON_3\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const int lost = Find(run, "joystick 1 lost");
  const int refused = Find(run, "joystick 1 acquire refused unplugged");
  const int replugged = Find(run, "joystick 1 replugged");
  const int again = Find(run, "joystick 1 acquired again");
  ASSERT_GT(lost, 0) << run.Dump();
  EXPECT_GT(refused, lost) << run.Dump();
  EXPECT_GT(replugged, refused) << run.Dump();
  EXPECT_GT(again, replugged) << run.Dump();
  EXPECT_EQ(1, run.Count("joystick 1 acquired again")) << run.Dump();
  EXPECT_EQ("1", Registry(run)["FlyByActive"]) << run.Dump();

  // Only an unplugged joystick can be plugged back.
  StandinRun bad = RunStandin("joystick add Stick 8\njoystick replug 1\nnote not reached\n");
  EXPECT_EQ(4u, bad.exitCode) << bad.Dump();
  EXPECT_TRUE(bad.Has("error line=3 usage: joystick replug N")) << bad.Dump();
}

// A key that can be read but not written: every open of the module that
// asks for write rights is refused from its start-up on, an open for
// reading works, and the key keeps what it held.
TEST(InjectedLines, AReadOnlyKeyRefusesEveryOpenForWritingAndServesReads) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                              "option registry-read-only\n"
                              "registry-set FlyByDuration 7\n"
                              "load\n"
                              "command FlyBy post\n"  // a setting the unload would write
                              "frames 2\n"
                              "unload\n",
                              {{"Sightvantage2004.log", ""}});  // the module's log opens the key for reading
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("redirect advapi32.dll!RegOpenKeyExA at-load")) << run.Dump();
  EXPECT_TRUE(run.Has("redirect advapi32.dll!RegCreateKeyExA at-load")) << run.Dump();
  const std::string key = "\"SOFTWARE\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\9.0\\\\Sightvantage\"";
  const int loaded = Find(run, "load ok");
  const int firstDenied = Find(run, "registry-read-only RegOpenKeyExA " + key + " access=0xF003F denied");
  ASSERT_GE(firstDenied, 0) << run.Dump();
  EXPECT_LT(firstDenied, loaded) << "refused inside DllMain already\n" << run.Dump();
  EXPECT_GT(run.Count("registry-read-only RegCreateKeyExA " + key + " access=0xF003F denied"), 0) << run.Dump();
  EXPECT_GT(run.Count("registry-read-only RegOpenKeyExA " + key + " access=0x20019 ok"), 0) << run.Dump();
  for (const std::string& l : run.With("registry-read-only "))
    EXPECT_TRUE(l.find("access=0xF003F ok") == std::string::npos) << l;
  EXPECT_TRUE(run.Has("registry-key present values=1")) << run.Dump();
  EXPECT_EQ("7", Registry(run)["FlyByDuration"]) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();

  // Without a key there is nothing to read and none can be made.
  StandinRun absent = RunStandin("option registry-read-only\nload\nunload\n", {{"Sightvantage2004.log", ""}});
  ASSERT_TRUE(absent.Ended()) << absent.Dump();
  EXPECT_TRUE(absent.Has("registry-key absent")) << absent.Dump();
  EXPECT_GT(absent.Count("registry-read-only RegOpenKeyExA " + key + " access=0x20019 result=2"), 0)
      << absent.Dump();
}

// With the sound device off, every restore try of the module and every wait
// it makes meanwhile is a line of its own; none once the device is back.
TEST(InjectedLines, EveryRestoreTryAndEveryWaitWhileTheDeviceIsOffIsRecorded) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                              "load\n"
                              "sound-log on\n"
                              "command 30723 post\n"  // the internal view functions on
                              "var 343 7\n"           // a light wind, heard in the spot view
                              "view show spot\n"
                              "frames 60 dt 0.1\n"
                              "sound-device off\n"
                              "frames 25 dt 0.1\n"
                              "sound-device on\n"
                              "frames 15 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("redirect kernel32.dll!Sleep ok")) << run.Dump();
  const int off = Find(run, "sound-device off buffers-lost=");
  const int on = Find(run, "sound-device on");
  ASSERT_GT(off, 0) << run.Dump();
  ASSERT_GT(on, off) << run.Dump();
  const int end = static_cast<int>(run.lines.size());
  const int refusedTries = CountBetween(run, "sound restore-try buffer=", off, on);
  EXPECT_GT(refusedTries, 0) << run.Dump();
  for (int i = off; i < on; ++i) {
    if (run.lines[i].compare(0, 17, "sound restore-try") == 0) {
      EXPECT_NE(std::string::npos, run.lines[i].find(" refused")) << run.lines[i];
    }
  }
  // A refused restore is not waited on: the module tries once, at once.
  EXPECT_EQ(0, CountBetween(run, "sound sleep ms=", off, on)) << run.Dump();
  EXPECT_EQ(0, CountBetween(run, "sound sleep ", 0, off) + CountBetween(run, "sound sleep ", on, end)) << run.Dump();
  EXPECT_EQ(0, CountBetween(run, "sound restore-try ", 0, off)) << run.Dump();
  // Back on: the first try of a buffer restores it, and is its last.
  const int tried = Find(run, "sound restore-try buffer=", on);
  ASSERT_GT(tried, on) << run.Dump();
  const std::string buffer = Field(run.lines[tried], "buffer");
  EXPECT_EQ("sound restore-try buffer=" + buffer + " ok", run.lines[tried]) << run.Dump();
  EXPECT_EQ(1, CountBetween(run, "sound restore-try buffer=" + buffer + " ", on, end)) << run.Dump();
}

namespace {

const char kViews[] = "View.3=0,1.5000,2.0000,3.0000,10.0000,20.0000,0.0000,1.0000\n";

// The presets saved over views.vpf in a flight; `middle` runs after it.
std::string SaveFlight(const std::string& options, const std::string& middle = "") {
  return std::string(kQuiet) + options +
         "load\n"
         "command InternalPilotView post\n"
         "frames 5 dt 0.1\n"
         "file-dialog views.vpf\n"
         "command SaveViewConfig post\n"
         "frames 5 dt 0.1\n" +
         middle + "unload\n";
}

// Names and sizes of the files directly in a folder.
std::vector<std::pair<std::string, long>> FilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, long>> out;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back({d.cFileName, static_cast<long>(d.nFileSizeLow)});
  } while (FindNextFileA(h, &d));
  FindClose(h);
  return out;
}

}  // namespace

// Refused replaces: the old file stays whatever the module wrote beside it.
TEST(InjectedLines, ARefusedReplaceLeavesTheOldFile) {
  const std::string keys = "[Keyboard]\nToggleFlyBy=F,SHIFT\n";
  StandinRun run = RunStandin(SaveFlight("option fail-replace\n"),
                              {{"views.vpf", kViews}, {"Sightvantage2004.cfg", keys}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("redirect kernel32.dll!MoveFileExA ok")) << run.Dump();
  const std::vector<std::string> refused = run.With("fault replace refused MoveFileExA ");
  ASSERT_EQ(2u, refused.size()) << run.Dump();
  EXPECT_NE(std::string::npos, refused[0].find(" \"views.vpf\"")) << run.Dump();
  EXPECT_NE(std::string::npos, refused[1].find(" \"Sightvantage2004.cfg\"")) << run.Dump();
  EXPECT_EQ(kViews, ReadFileBytes(run.root + "\\views.vpf"));
  EXPECT_EQ(keys, ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));

  // A move onto no file is no replace.
  StandinRun fresh = RunStandin(SaveFlight("option fail-replace\n"));
  ASSERT_TRUE(fresh.Ended()) << fresh.Dump();
  EXPECT_EQ(0, fresh.Count("fault replace refused")) << fresh.Dump();
  EXPECT_NE("<missing>", ReadFileBytes(fresh.root + "\\views.vpf"));
}

// A file held open without sharing cannot be opened by anyone, the
// stand-in included, until it is let go.
TEST(InjectedLines, AFileHeldOpenByAnotherProgramCannotBeOpened) {
  StandinRun run = RunStandin(SaveFlight("lock-file views.vpf\nrecord-file views.vpf\n",
                                         "unlock-file views.vpf\nrecord-file views.vpf\n"),
                              {{"views.vpf", kViews}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const int held = Find(run, "lock-file views.vpf held");
  const int released = Find(run, "unlock-file views.vpf released");
  ASSERT_GE(held, 0) << run.Dump();
  ASSERT_GT(released, held) << run.Dump();
  const int absent = Find(run, "file views.vpf absent");
  EXPECT_GT(absent, held) << run.Dump();
  EXPECT_LT(absent, released) << run.Dump();
  EXPECT_GT(Find(run, "file views.vpf bytes=", released), released) << run.Dump();
  EXPECT_EQ(kViews, ReadFileBytes(run.root + "\\views.vpf"));  // the save could not replace it

  struct BadCase {
    const char* lines;
    const char* usage;
  };
  const BadCase bad[] = {
      {"lock-file missing.txt\n", "lock-file NAME"},
      {"lock-file views.vpf\nlock-file views.vpf\n", "lock-file NAME"},
      {"unlock-file views.vpf\n", "unlock-file NAME"},
  };
  for (const BadCase& b : bad) {
    SCOPED_TRACE(b.lines);
    StandinRun r = RunStandin(std::string(b.lines) + "note not reached\n", {{"views.vpf", kViews}});
    EXPECT_EQ(4u, r.exitCode) << r.Dump();
    EXPECT_EQ(0, r.Count("note not reached")) << r.Dump();
    bool usage = false;
    for (const std::string& l : r.With("error line="))
      usage = usage || l.find(std::string("usage: ") + b.usage) != std::string::npos;
    EXPECT_TRUE(usage) << r.Dump();
  }
}

// The process ends inside the next preset save, with the first line of the
// new file written; the old presets stay.
TEST(InjectedLines, TheProcessEndsInsideTheNextSaveWithTheNewFilePartlyWritten) {
  StandinRun run = RunStandin(SaveFlight("terminate during-save\n"), {{"views.vpf", kViews}});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(5u, run.exitCode) << run.Dump();
  EXPECT_TRUE(run.Has("terminate armed during-save")) << run.Dump();
  ASSERT_FALSE(run.lines.empty());
  const std::string last = run.lines.back();
  ASSERT_EQ("terminate in=save at=msvcrt!", last.substr(0, 28)) << run.Dump();
  EXPECT_EQ(0, run.Count("unload ok")) << run.Dump();
  const long written = std::atol(Field(last, "written").c_str());
  EXPECT_GT(written, 0) << last;
  EXPECT_EQ(kViews, ReadFileBytes(run.root + "\\views.vpf"));
  int partial = 0;
  for (const auto& f : FilesIn(run.root)) {
    const std::string bytes = ReadFileBytes(run.root + "\\" + f.first);
    if (f.first == "views.vpf" || bytes.compare(0, 5, "View.") != 0) continue;
    ++partial;
    EXPECT_EQ(written + 1, f.second) << f.first << ": " << bytes;  // the line end as \r\n
    EXPECT_EQ(bytes.size() - 1, bytes.find('\n')) << f.first << ": one line, and whole";
  }
  EXPECT_EQ(1, partial) << run.Dump();
}
