// Key assignments in the real module: read from the root folder at load,
// bound inputs kept from the host, mouse look, the file rewritten at unload.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"

namespace {

const char kKeyFile[] =
    "[Keyboard]\r\n\r\n"
    "PilotForward=F,SHIFT\r\n"
    "ToggleMouseLook=MOUSE_BUTTON_2\r\n"
    "ToggleFlyBy=G,SHIFT\r\n"
    "PilotHeadUp=KEY_27,DOUBLE\r\n"
    "PilotCrouch=JOYSTICK_2_BUTTON_31,ALT,NZ5\r\n"
    "\r\n";

const char kStart[] =
    "option record-tower off\n"
    "registry-clear\n"
    "registry-set ViewTurbOn 0\n"
    "registry-set GroundTurbOn 0\n"
    "registry-set BuffetTurbOn 0\n"
    "load\n"
    "command 30723 post\n"  // the internal view functions on
    "frames 12 dt 0.1\n";


double Heading(const std::string& line) { return std::atof(Field(line, "heading").c_str()); }

}  // namespace

TEST(InputE2e, BoundInputsNeverReachTheHostAndTheFileComesBackTheSame) {
  StandinRun run = RunStandin(std::string(kStart) +
                                  "modifiers shift\n"
                                  "key down F\n"
                                  "key down F\n"  // auto-repeat
                                  "key up F\n"
                                  "modifiers none\n"
                                  "key down H\n"
                                  "key up H\n"
                                  "key down F\n"  // F without Shift is not bound
                                  "key up F\n"
                                  "mouse mdown 100 100\n"
                                  "mouse mup\n"
                                  "mouse move 100 100\n"
                                  "mouse move 140 100\n"
                                  "frames 1 dt 0.1\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", kKeyFile}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
  // Shift+F: both presses and the release are the module's.
  EXPECT_EQ(1, run.Count("wndproc child WM_KEYDOWN 70")) << run.Dump();
  EXPECT_EQ(1, run.Count("wndproc child WM_KEYUP 70")) << run.Dump();
  EXPECT_EQ(1, run.Count("wndproc child WM_KEYDOWN 72")) << run.Dump();
  EXPECT_EQ(1, run.Count("wndproc child WM_KEYUP 72")) << run.Dump();
  // The middle button switched mouse look on; neither it nor the moves passed.
  EXPECT_EQ(0, run.Count("wndproc child WM_MBUTTONDOWN")) << run.Dump();
  EXPECT_EQ(0, run.Count("wndproc child WM_MBUTTONUP")) << run.Dump();
  EXPECT_EQ(0, run.Count("wndproc child WM_MOUSEMOVE")) << run.Dump();
  std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(13u, views.size()) << run.Dump();
  EXPECT_NEAR(Heading(views[11]) + 6.0, Heading(views[12]), 0.01) << views[11] << "\n" << views[12];
  EXPECT_TRUE(run.Has("keyfile present")) << run.Dump();
  EXPECT_EQ(kKeyFile, ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));
}

TEST(InputE2e, WithoutAKeyFileNothingIsBoundAndNoneIsWritten) {
  StandinRun run = RunStandin(std::string(kStart) +
                              "modifiers shift\n"
                              "key down F\n"
                              "key up F\n"
                              "modifiers none\n"
                              "mouse wheel 120\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(1, run.Count("wndproc child WM_KEYDOWN 70")) << run.Dump();
  EXPECT_EQ(1, run.Count("wndproc child WM_KEYUP 70")) << run.Dump();
  // The wheel is the module's whenever a view is active.
  EXPECT_EQ(0, run.Count("wndproc child WM_MOUSEWHEEL")) << run.Dump();
  // Nothing bound: no file appears.
  EXPECT_EQ("<missing>", ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));
}

TEST(InputE2e, NotepadsUtf8KeyFileBindsAndAFileOfNoBindingIsKept) {
  // A UTF-16 file (another editor's choice) gives the reader nothing.
  const char utf16[] = "\xFF\xFE[\0K\0]\0\r\0\n\0";
  struct Case {
    const char* name;
    std::string file;
    int bound;  // Shift+F is the module's
    std::string after;  // the file after unload
  } cases[] = {
      // Nothing changed in the run: the file stays as the editor saved it.
      {"a byte order mark and a Ctrl-Z at the end", "\xEF\xBB\xBF[Keyboard]\r\n\r\nPilotForward=F,SHIFT\x1A", 1,
       "\xEF\xBB\xBF[Keyboard]\r\n\r\nPilotForward=F,SHIFT\x1A"},
      {"a file of no binding is kept as it was", std::string(utf16, sizeof utf16 - 1), 0,
       std::string(utf16, sizeof utf16 - 1)},
  };
  for (const Case& c : cases) {
    StandinRun run = RunStandin(std::string(kStart) +
                                    "modifiers shift\n"
                                    "key down F\n"
                                    "key up F\n"
                                    "unload\n",
                                {{"Sightvantage2004.cfg", c.file}});
    ASSERT_TRUE(run.Ended()) << c.name << run.Dump();
    EXPECT_EQ(c.bound ? 0 : 1, run.Count("wndproc child WM_KEYDOWN 70")) << c.name << run.Dump();
    EXPECT_EQ(c.after, ReadFileBytes(run.root + "\\Sightvantage2004.cfg")) << c.name;
  }
}

TEST(InputE2e, AKeyFileOfNoiseDoesNotHurtTheHost) {
  std::string noise;
  unsigned state = 1;
  for (int i = 0; i < 200000; ++i) {
    state = state * 214013u + 2531011u;
    // Noise without Ctrl-Z, which ends a text file before the section.
    char c = static_cast<char>(state >> 16);
    noise.push_back(c == '\x1A' ? '\x1B' : c);
  }
  noise += "\n[Keyboard]\nPilotForward=F,SHIFT\n" + std::string(5000, 'x') + "\n";
  StandinRun run = RunStandin(std::string(kStart) +
                                  "modifiers shift\n"
                                  "key down F\n"
                                  "key up F\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", noise}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
  EXPECT_EQ(0, run.Count("wndproc child WM_KEYDOWN 70")) << run.Dump();
}

// One event end to end: Shift+F, bound to ToggleFlyBy, reaches the module's
// command handler through the engine; the key never reaches the host.
TEST(InputE2e, ShiftFBoundToToggleFlyBySwitchesTheFlyByOnAndTheApproachViewOff) {
  StandinRun run = RunStandin(
      "option record-tower off\n"
      "registry-clear\n"
      "registry-set FlyByActive 0\n"
      "registry-set ApproachActive 1\n"
      "load\n"
      "frames 25 dt 0.1\n"
      "modifiers shift\n"
      "key down F\n"
      "key up F\n"
      "modifiers none\n"
      "frames 1 dt 0.1\n"
      "unload\n",
      {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0, run.Count("wndproc child WM_KEYDOWN 70")) << run.Dump();
  EXPECT_EQ(0, run.Count("wndproc child WM_KEYUP 70")) << run.Dump();
  std::map<std::string, std::string> registry = Registry(run);
  EXPECT_EQ("1", registry["FlyByActive"]) << run.Dump();
  EXPECT_EQ("0", registry["ApproachActive"]) << run.Dump();
}
