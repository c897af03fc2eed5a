// The situations a pilot's machine plays that the stand-in injects through
// the module's imports: a controller plugged back, a key that can be read
// but not written, refused replaces and locked files, an end inside a save,
// every restore try of a lost sound device, and dialogs with frames in them.
// Each test shows what the line caused in the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

// Index of the first line at or after from that starts with prefix, or -1.
int Find(const StandinRun& run, const std::string& prefix, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < run.lines.size(); ++i)
    if (run.lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return -1;
}

// Lines starting with prefix between the lines at from and to.
[[maybe_unused]] int CountBetween(const StandinRun& run, const std::string& prefix, int from, int to) {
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
