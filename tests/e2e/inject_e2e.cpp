// The real module on a machine that misbehaves, with joysticks, with its
// dialogs filled in and with its sound calls recorded: the stand-in plays
// all of it through the module's imports.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "support/wine_path.h"

namespace {

const char kKeyFile[] = "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\n\r\n";
// A binding added with Shift held, so that unload writes the key file.
const std::string kAddShiftClick = std::string("modifiers shift\n") + kAddFlyByBindingLines + "modifiers none\n";
const char kKeyFileAdded[] = "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\nToggleFlyBy=MOUSE_BUTTON_0,SHIFT\r\n\r\n";
const char kSettingsKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Sightvantage";

// Values of the module's key now (-1: no key), read by the test itself
// after a run that ended before it could record them.
int RegistryValueCount() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return static_cast<int>(values);
}

// Index of the first line at or after from that starts with prefix, or -1.
int Find(const StandinRun& run, const std::string& prefix, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < run.lines.size(); ++i)
    if (run.lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return -1;
}

std::vector<FrameLine> FramesAfter(const StandinRun& run, const std::string& marker) {
  std::vector<FrameLine> out;
  int at = Find(run, marker);
  for (const FrameLine& f : Frames(run))
    if (at >= 0 && Find(run, "frame " + std::to_string(f.number) + " ", at) >= 0) out.push_back(f);
  return out;
}

// The internal view functions on and the spot view shown in a light wind,
// past the start delay of the sounds, with the sound log on.
const char kWindInTheSpotView[] =
    "option record-views off\noption record-tower off\n"
    "load\n"
    "sound-log on\n"
    "command 30723 post\n"
    "var 343 7\n"
    "view show spot\n"
    "frames 60 dt 0.1\n";

// The wind's first play, its buffer, and the lines where the device went
// away and came back.
struct DeviceLoss {
  int play;
  std::string number;
  int off;
  int on;
};
DeviceLoss FindDeviceLoss(const StandinRun& run) {
  DeviceLoss d;
  d.play = Find(run, "sound play buffer=");
  d.number = d.play >= 0 ? Field(run.lines[d.play], "buffer") : "";
  d.off = Find(run, "sound-device off buffers-lost=");
  d.on = Find(run, "sound-device on");
  return d;
}

// Two joysticks plugged in (Stick with 8 buttons, Pad with 4), the fly-by
// off and one binding in the key file; 2.5 s of frames, then the lines.
StandinRun RunJoystickFlight(const std::string& lines, const std::string& binding) {
  return RunStandin(std::string("option record-views off\noption record-tower off\n"
                                "registry-set FlyByActive 0\n"
                                "joystick add Stick 8\n"
                                "joystick add Pad 4\n"
                                "load\n"
                                "frames 25 dt 0.1\n") +
                        lines + "unload\n",
                    {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\n" + binding + "\r\n\r\n"}});
}

}  // namespace

// A refused hook gives its message box, and the messages it would have
// carried never reach the module: posted frames go through the get-message
// hook, sent ones through the call-window-procedure hook.
TEST(InjectE2e, RefusedHooksAreReportedAndTheirMessagesNeverReachTheModule) {
  struct Case {
    const char* refuse;
    int boxes;
    bool postedRun;
    bool sentRun;
  };
  const Case cases[] = {{"call", 1, true, false}, {"get", 1, false, true}, {"both", 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse);
    StandinRun run = RunStandin(std::string("option refuse-hooks ") + c.refuse +
                                "\n"
                                "option record-views off\noption record-tower off\n"
                                "load\n"
                                "frames 15 dt 0.1\n"
                                "frames 15 dt 0.1 via send\n"
                                "note posted\n"
                                "frames 3 dt 0.1\n"
                                "note sent\n"
                                "frames 3 dt 0.1 via send\n"
                                "unload\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(c.boxes, run.Count("messagebox \"Sightvantage: Unable to set hook\"")) << run.Dump();
    EXPECT_EQ(c.boxes, run.Count("fault hook refused")) << run.Dump();
    std::vector<FrameLine> posted = FramesAfter(run, "note posted"), sent = FramesAfter(run, "note sent");
    ASSERT_EQ(6u, posted.size()) << run.Dump();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(c.postedRun, posted[i].lookups > 0) << "frame " << posted[i].number << "\n" << run.Dump();
    ASSERT_EQ(3u, sent.size()) << run.Dump();
    for (const FrameLine& f : sent)
      EXPECT_EQ(c.sentRun, f.lookups > 0) << "frame " << f.number << "\n" << run.Dump();
  }
}

// A full disk at unload: the registry takes the first N values, the key
// file's new text (a binding was added) never replaces the old one, and no
// temporary is left.
TEST(InjectE2e, AFullDiskKeepsTheKeyFileAndWritesOnlyTheFirstSettings) {
  struct Case {
    long budget;
    int values;
    bool fileKept;
  };
  const Case cases[] = {{0, 0, true}, {3, 3, true}, {20, 20, true}, {1000000, 55, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    StandinRun run = RunStandin("option fail-writes-after " + std::to_string(c.budget) +
                                    "\n"
                                    "option record-views off\noption record-tower off\n"
                                    "load\n" +
                                    kAddShiftClick +
                                    "frames 3 dt 0.1\n"
                                    "unload\n",
                                {{"Sightvantage2004.cfg", "[Keyboard]\nToggleFlyBy=F,SHIFT\n"}});
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_TRUE(run.Has("registry-key present values=" + std::to_string(c.values))) << run.Dump();
    std::string file = ReadFileBytes(run.root + "\\Sightvantage2004.cfg");
    if (c.fileKept)
      EXPECT_EQ("[Keyboard]\nToggleFlyBy=F,SHIFT\n", file);
    else
      EXPECT_EQ(kKeyFileAdded, file);
    EXPECT_EQ("<missing>", ReadFileBytes(run.root + "\\Sightvantage2004.cfg.new"));
    EXPECT_EQ(c.fileKept ? 1 : 0, run.Count("fault disk-full file-write")) << run.Dump();
  }
}

// The process ends at once: in a flight nothing of the module's shut-down
// happens; inside the unloading the settings are written and the key file
// is still the old one (its new text was going to a temporary).
TEST(InjectE2e, TheProcessEndsAtOnceInAFlightOrInsideTheUnloading) {
  const std::string old = "[Keyboard]\nToggleFlyBy=G\n";
  StandinRun flight = RunStandin(
      "option record-views off\noption record-tower off\n"
      "load\n"
      "frames 5 dt 0.1\n"
      "terminate\n"
      "frames 5 dt 0.1\n",
      {{"Sightvantage2004.cfg", old}});
  ASSERT_TRUE(flight.finished);
  EXPECT_EQ(5u, flight.exitCode) << flight.Dump();
  ASSERT_FALSE(flight.lines.empty());
  EXPECT_EQ("terminate now", flight.lines.back()) << flight.Dump();
  EXPECT_EQ(0, flight.Count("frame 6 ")) << flight.Dump();
  EXPECT_EQ(-1, RegistryValueCount());
  EXPECT_EQ(old, ReadFileBytes(flight.root + "\\Sightvantage2004.cfg"));

  // A binding added, so that the unloading writes the key file.
  StandinRun unload = RunStandin(
      std::string("option record-views off\noption record-tower off\n"
                  "load\n") +
          kAddShiftClick +
          "frames 5 dt 0.1\n"
          "terminate during-unload\n"
          "unload\n"
          "note after\n",
      {{"Sightvantage2004.cfg", old}});
  ASSERT_TRUE(unload.finished);
  EXPECT_EQ(5u, unload.exitCode) << unload.Dump();
  ASSERT_FALSE(unload.lines.empty());
  EXPECT_EQ("terminate in=unload", unload.lines.back().substr(0, 19)) << unload.Dump();
  EXPECT_EQ(0, unload.Count("unload ok")) << unload.Dump();
  EXPECT_EQ(55, RegistryValueCount());
  EXPECT_EQ(old, ReadFileBytes(unload.root + "\\Sightvantage2004.cfg"));
}

// A joystick button bound in the key file runs its command at each press
// (a press needs the release before it to count again); a joystick
// unplugged in an earlier slot is skipped and the later ones still read.
TEST(InjectE2e, JoystickButtonsRunTheirCommandsAlsoWithAnEarlierJoystickUnplugged) {
  struct Case {
    const char* lines;
    const char* flyBy;
  };
  const Case cases[] = {
      {"joystick press 2 3\nframes 2 dt 0.1\njoystick release 2 3\nframes 2 dt 0.1\n", "1"},
      {"joystick press 2 3\nframes 2 dt 0.1\njoystick release 2 3\nframes 2 dt 0.1\n"
       "joystick press 2 3\nframes 2 dt 0.1\n",
       "0"},
      {"joystick press 2 3\nframes 2 dt 0.1\njoystick press 2 3\nframes 2 dt 0.1\n", "1"},
      {"joystick remove 1\nframes 2 dt 0.1\njoystick press 2 3\nframes 2 dt 0.1\n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    StandinRun run = RunJoystickFlight(c.lines, "ToggleFlyBy=JOYSTICK_2_BUTTON_3");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_TRUE(run.Has("dinput enum-devices offered=2")) << run.Dump();
    EXPECT_TRUE(run.Has("joystick 1 acquired")) << run.Dump();
    EXPECT_TRUE(run.Has("joystick 2 acquired")) << run.Dump();
    EXPECT_EQ(c.flyBy, Registry(run)["FlyByActive"]) << run.Dump();
    const bool removed = std::string(c.lines).find("remove") != std::string::npos;
    EXPECT_EQ(removed, run.Has("joystick 1 lost")) << run.Dump();
    EXPECT_EQ(removed, run.Has("joystick 1 acquire refused unplugged")) << run.Dump();
  }
}

// A button held on a joystick that is unplugged is released once: bound
// with DOUBLE, the release runs its command (a held walk key would
// otherwise walk on for ever). Plugged in again with the button still
// held, the joystick sends a new press.
TEST(InjectE2e, AButtonHeldOnAnUnpluggedJoystickIsReleasedOnce) {
  struct Case {
    const char* lines;
    const char* flyBy;
  };
  const Case cases[] = {
      {"joystick press 1 2\nframes 5 dt 0.1\n", "1"},
      {"joystick press 1 2\nframes 2 dt 0.1\njoystick remove 1\nframes 5 dt 0.1\n", "0"},
      {"joystick press 1 2\nframes 2 dt 0.1\njoystick remove 1\nframes 5 dt 0.1\n"
       "joystick replug 1\nframes 5 dt 0.1\n",
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    StandinRun run = RunJoystickFlight(c.lines, "ToggleFlyBy=JOYSTICK_1_BUTTON_2,DOUBLE");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_TRUE(run.Has("joystick 1 acquired")) << run.Dump();
    EXPECT_EQ(c.flyBy, Registry(run)["FlyByActive"]) << run.Dump();
    const bool replugged = std::string(c.lines).find("replug") != std::string::npos;
    EXPECT_EQ(replugged, run.Has("joystick 1 acquired again")) << run.Dump();
  }
}

// Loaded and unloaded many times, the module opens its joysticks each time
// and they still work.
TEST(InjectE2e, JoysticksStillWorkAfterManyLoads) {
  StandinRun run = RunStandin(
      "option record-views off\noption record-tower off\n"
      "registry-set FlyByActive 0\n"
      "joystick add Stick 8\n"
      "joystick add Pad 4\n"
      "repeat 20\n"
      "load\n"
      "unload\n"
      "end-repeat\n"
      "registry-set FlyByActive 0\n"
      "load\n"
      "frames 25 dt 0.1\n"
      "joystick press 2 3\n"
      "frames 2 dt 0.1\n"
      "unload\n",
      {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nToggleFlyBy=JOYSTICK_2_BUTTON_3\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(21, run.Count("dinput enum-devices offered=2")) << run.Dump();
  EXPECT_EQ("1", Registry(run)["FlyByActive"]) << run.Dump();
}

// The setup dialog filled in as a user would and confirmed with OK.
TEST(InjectE2e, TheSetupDialogIsFilledInAndConfirmed) {
  StandinRun run = RunStandin(
      "option record-views off\noption record-tower off\n"
      "load\n"
      "dialog-set 1000 45\n"
      "dialog-set 1007 3\n"  // a head latency rate above 2
      "dialog-check 1005 1\n"
      "dialog-press 1\n"
      "command Setup\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(1, run.Count("dialog caption=\"Sightvantage Setup\" from=Sightvantage2004.dll controls=55 driven"))
      << run.Dump();
  EXPECT_EQ(0, run.Count("dialog caption=\"Sightvantage Setup\" from=Sightvantage2004.dll controls=55 dismissed"))
      << run.Dump();
  std::map<std::string, std::string> registry = Registry(run);
  EXPECT_EQ("45", registry["FlyByDuration"]) << run.Dump();
  EXPECT_EQ("2.000000", registry["ViewTurbRate"]) << run.Dump();
  EXPECT_EQ("1", registry["FlyByTravelling"]) << run.Dump();
}

// Keys -> Add -> a command -> OK -> the capture dialog, clicked with Shift
// held -> Close: the new binding reaches the key file.
TEST(InjectE2e, TheKeysDialogsAddABindingCapturedFromAClick) {
  StandinRun run = RunStandin(
      "option record-views off\noption record-tower off\n"
      "load\n"
      "dialog-press 1004\n"                 // Keys: Add...
      "dialog-set 1044 \"Toggle fly-by\"\n"  // the command list: that row
      "dialog-press 1043\n"                 // OK
      "dialog-press 1040\n"                 // the capture dialog's text, clicked
      "dialog-press 1017\n"                 // Keys: Close
      "modifiers shift\n"
      "command Keys\n"
      "modifiers none\n"
      "unload\n",
      {{"Sightvantage2004.cfg", kKeyFile}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> dialogs = run.With("dialog caption=");
  ASSERT_EQ(3u, dialogs.size()) << run.Dump();
  for (const std::string& d : dialogs) EXPECT_EQ(" driven", d.substr(d.size() - 7)) << d;
  EXPECT_TRUE(run.Has("dialog-set id=1044 row=\"Toggle fly-by\" selected")) << run.Dump();
  EXPECT_EQ("[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\nToggleFlyBy=MOUSE_BUTTON_0,SHIFT\r\n\r\n",
            ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));
}

TEST(InjectE2e, MessageBoxesAreAnsweredAsTold) {
  struct Case {
    const char* answer;
    int returned;
  };
  const Case cases[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    StandinRun run = RunStandin(std::string("messagebox-answer ") + c.answer + "\nprobe-dialogs\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_TRUE(run.Has("probe messagebox returned=" + std::to_string(c.returned))) << run.Dump();
  }
}

// Saving the presets over an existing file: the common dialog asks, and the
// answer decides whether the file is replaced.
TEST(InjectE2e, TheOverwriteQuestionOfTheSaveDialogIsAnswered) {
  struct Case {
    const char* answer;
    bool replaced;
  };
  const Case cases[] = {{"no", false}, {"yes", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    StandinRun run = RunStandin(std::string(
                                    "option record-views off\noption record-tower off\n"
                                    "load\n"
                                    "file-dialog views.vpf\n"
                                    "messagebox-answer ") +
                                    c.answer +
                                    "\n"
                                    "command SaveViewConfig\n"
                                    "unload\n",
                                {{"views.vpf", "old\n"}});
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(1, run.Count("messagebox \"File already exists.")) << run.Dump();
    std::string file = ReadFileBytes(run.root + "\\views.vpf");
    if (c.replaced)
      EXPECT_EQ("View.0=", file.substr(0, 7)) << file;
    else
      EXPECT_EQ("old\n", file);
  }
}

// A preset file saved to a path outside the root folder, typed with its
// backslashes.
TEST(InjectE2e, FileDialogsTakeAnAbsolutePathOutsideTheRoot) {
  const std::string outside = WinePath(SV_E2E_WORK) + "\\outside-views.vpf";
  DeleteFileA(outside.c_str());
  StandinRun run = RunStandin(
      "option record-views off\noption record-tower off\n"
      "load\n"
      "file-dialog-abs \"" + outside + "\"\n"
      "command SaveViewConfig\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(outside, QuotedText(run.First("file-dialog typed "))) << run.Dump();
  std::string saved = ReadFileBytes(outside);
  EXPECT_EQ("View.0=", saved.substr(0, 7)) << saved;
  DeleteFileA(outside.c_str());
}

// The wind of the spot view: its buffer is created from the wave file,
// played looping, placed, and stopped when the cockpit view comes back.
TEST(InjectE2e, TheSoundLogRecordsWhatTheModuleMakesHeard) {
  StandinRun run = RunStandin(std::string(kWindInTheSpotView) +
      "note cockpit\n"
      "view show cockpit\n"
      "frames 10 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("sound device created")) << run.Dump();
  // Buffers numbered in order of creation, the primary ones included.
  std::vector<std::string> created = run.With("sound create buffer=");
  ASSERT_GE(created.size(), 3u) << run.Dump();
  for (size_t i = 0; i < created.size(); ++i) EXPECT_EQ(std::to_string(i + 1), Field(created[i], "buffer"));
  EXPECT_TRUE(run.Has("sound create buffer=1 primary flags=0x1")) << run.Dump();
  int play = Find(run, "sound play buffer=");
  ASSERT_GE(play, 0) << run.Dump();
  const std::string number = Field(run.lines[play], "buffer");
  EXPECT_EQ("1", Field(run.lines[play], "looping"));
  std::string wind = run.First("sound create buffer=" + number + " ");
  EXPECT_GT(std::atol(Field(wind, "bytes").c_str()), 0) << wind;
  EXPECT_EQ("1,1ch,22050Hz,16bit", Field(wind, "format")) << wind;
  EXPECT_GE(Find(run, "sound position buffer=" + number + " "), 0) << run.Dump();
  int cockpit = Find(run, "note cockpit");
  EXPECT_LT(play, cockpit);
  EXPECT_GT(Find(run, "sound stop buffer=" + number, cockpit), cockpit) << run.Dump();
}

// The sound device goes away in a flight: its buffers are lost and cannot
// be restored while it is away; when it is back, the next play restores
// and plays them.
TEST(InjectE2e, ALostSoundDeviceIsRestoredWhenItComesBack) {
  StandinRun run = RunStandin(std::string(kWindInTheSpotView) +
      "sound-device off\n"
      "view show cockpit\n"
      "frames 10 dt 0.1\n"
      "view show spot\n"
      "frames 10 dt 0.1\n"
      "sound-device on\n"
      "view show cockpit\n"
      "frames 10 dt 0.1\n"
      "view show spot\n"
      "frames 10 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const DeviceLoss loss = FindDeviceLoss(run);
  ASSERT_GE(loss.play, 0) << run.Dump();
  const std::string& number = loss.number;
  const int off = loss.off, on = loss.on;
  ASSERT_GT(off, loss.play) << run.Dump();
  int refused = Find(run, "sound restore buffer=" + number + " refused", off);
  EXPECT_GT(refused, off) << run.Dump();
  EXPECT_LT(refused, on) << run.Dump();
  int restored = Find(run, "sound restore buffer=" + number + " ok", on);
  ASSERT_GT(restored, on) << run.Dump();
  EXPECT_GT(Find(run, "sound play buffer=" + number + " looping=1", restored), restored) << run.Dump();
}

// The wind that was looping when the device went away sounds again once it
// is back, with nothing changed in the view; while it is away the module
// tries it once a second (each try one refused restore).
TEST(InjectE2e, ALoopingSoundResumesWhenTheLostDeviceComesBack) {
  StandinRun run = RunStandin(std::string(kWindInTheSpotView) +
      "sound-device off\n"
      "frames 25 dt 0.1\n"
      "sound-device on\n"
      "frames 10 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const DeviceLoss loss = FindDeviceLoss(run);
  ASSERT_GE(loss.play, 0) << run.Dump();
  const std::string& number = loss.number;
  const int off = loss.off, on = loss.on;
  ASSERT_GT(off, loss.play) << run.Dump();
  ASSERT_GT(on, off) << run.Dump();
  int restored = Find(run, "sound restore buffer=" + number + " ok", on);
  ASSERT_GT(restored, on) << run.Dump();
  // The tries while it was away came at 6.1, 7.1 and 8.1 s; back at 8.5 s,
  // the wind returns with the try at 9.1 s: not at once, within a second.
  int framesBefore = 0;
  for (int i = on; i < restored; ++i) framesBefore += run.lines[i].compare(0, 6, "frame ") == 0;
  EXPECT_GE(framesBefore, 1) << run.Dump();
  EXPECT_LE(framesBefore, 10) << run.Dump();
  int again = Find(run, "sound play buffer=" + number + " looping=1", restored);
  ASSERT_GT(again, restored) << run.Dump();
  EXPECT_EQ(std::string::npos, run.lines[again].find("result=")) << run.Dump();
}

// With the device away, a screech is started in every frame above 1.8 g:
// each start is one refused restore try of a screech buffer and no wait, so
// the frame does not stall. Buffers 1 and 2 are primary ones, the screeches
// 11 and 12.
TEST(InjectE2e, WithTheDeviceAwayEachScreechStartIsOneRestoreTryWithoutAWait) {
  StandinRun run = RunStandin(
      "option record-views off\noption record-tower off\n"
      "registry-set ViewTurbOn 1\n"
      "registry-set ViewTurbSoundOn 1\n"
      "registry-set SoundOn 1\n"
      "load\n"
      "command InternalPilotView post\n"
      "var 351 1560\n"  // 2.5 g
      "frames 70 dt 0.1\n"
      "sound-device off\n"
      "frames 20 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const int off = Find(run, "sound-device off buffers-lost=");
  ASSERT_GT(off, 0) << run.Dump();
  int frames = 0;
  int tries = 0;
  for (int i = off; i < static_cast<int>(run.lines.size()); ++i) {
    const std::string& line = run.lines[i];
    if (line.rfind("sound restore-try buffer=11 ", 0) == 0 || line.rfind("sound restore-try buffer=12 ", 0) == 0)
      ++tries;
    if (line.compare(0, 6, "frame ") != 0) continue;
    ++frames;
    EXPECT_EQ(1, tries) << line << run.Dump();
    tries = 0;
  }
  EXPECT_EQ(20, frames) << run.Dump();
  EXPECT_EQ(0, run.Count("sound sleep")) << run.Dump();
}

// Without a sound device the module makes no buffer and flies on.
TEST(InjectE2e, WithoutASoundDeviceTheModuleFliesOnInSilence) {
  StandinRun run = RunStandin(
      "option no-sound-device\n"
      "option record-views off\noption record-tower off\n"
      "load\n"
      "sound-log on\n"
      "command 30723 post\n"
      "var 343 7\n"
      "view show spot\n"
      "frames 80 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_GE(run.Count("sound device refused"), 1) << run.Dump();
  EXPECT_EQ(0, run.Count("sound create")) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
  EXPECT_EQ(80u, Frames(run).size());
}

// Bad arguments of these lines stop the run with their usage.
TEST(InjectE2e, BadArgumentsStopTheRunWithTheUsage) {
  struct Case {
    const char* line;
    const char* usage;
  };
  const Case cases[] = {
      {"joystick press 1 9", "joystick press N BUTTON"},  // the joystick has 8 buttons
      {"joystick release 3 1", "joystick release N BUTTON"},
      {"joystick add Big 129", "joystick add NAME BUTTONS"},
      {"terminate later", "terminate [during-unload]"},
      {"sound-device maybe", "sound-device off|on"},
      {"dialog-check 1005 2", "dialog-check ID 0|1"},
      {"dialog-press OK", "dialog-press ID"},
      {"messagebox-answer maybe", "messagebox-answer ok|cancel|yes|no"},
      {"file-dialog-abs views.vpf", "file-dialog-abs PATH"},
      {"option refuse-hooks sometimes", "option refuse-hooks call|get|both"},
      {"option fail-writes-after -1", "option fail-writes-after N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Line 1 is the registry-clear of every run.
    StandinRun run = RunStandin(std::string("joystick add Stick 8\n") + c.line + "\nnote not reached\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(4u, run.exitCode) << run.Dump();
    EXPECT_TRUE(run.Has(std::string("error line=3 usage: ") + c.usage)) << run.Dump();
    EXPECT_EQ(0, run.Count("note not reached")) << run.Dump();
  }
}
