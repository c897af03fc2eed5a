// Everything a pilot's machine can do wrong, one table per kind of fault:
// the simulator keeps running, the key file and the preset file are the
// old or the new one and never cut, and only refused hooks show a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "support/wine_path.h"

namespace {

const char kKeyName[] = "Sightvantage2004.cfg";
const char kViewsName[] = "views.vpf";
// Both files as the user left them; the module writes each differently
// (the key file with the binding kAddFlyByBindingLines adds).
const char kOldKeys[] = "[Keyboard]\nToggleFlyBy=F,SHIFT\n";
const char kNewKeys[] = "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\nToggleFlyBy=MOUSE_BUTTON_0\r\n\r\n";
const char kOldViews[] =
    "View.3=0,1.5000,2.0000,3.0000,10.0000,20.0000,0.0000,1.0000\n"
    "View.7=1,47.5000,-122.3000,100.0000,0.0000,90.0000,0.0000,2.0000\n";
const char kHookBox[] = "messagebox \"Sightvantage: Unable to set hook\" caption=\"Error\"";

// The preset file that saving ten empty slots writes (text mode).
std::string EmptyViews() {
  std::string text;
  for (int i = 0; i < 10; ++i)
    text += "View." + std::to_string(i) + "=0,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000\r\n";
  return text;
}

// Bytes the module formats for that file (line ends before translation).
long EmptyViewsFormatted() { return static_cast<long>(EmptyViews().size()) - 10; }

std::vector<ExtraFile> UserFiles() { return {{kKeyName, kOldKeys}, {kViewsName, kOldViews}}; }

// A flight with a binding added, the internal view functions on and the
// presets saved over the user's file; `middle` runs after the save, `end`
// ends the run.
std::string Flight(const std::string& options, const std::string& middle, const std::string& end = "unload\n") {
  return options + "load\n" + kAddFlyByBindingLines +
         "command InternalPilotView post\n"
         "frames 20 dt 0.1\n"
         "file-dialog views.vpf\n"
         "command SaveViewConfig post\n"
         "frames 20 dt 0.1\n" +
         middle + "frames 20 dt 0.1\n" + end;
}

bool IsValueLine(const std::string& l) {
  return l.compare(0, 5, "view ") == 0 || l.compare(0, 6, "tower ") == 0 || l.compare(0, 6, "walker") == 0 ||
         l.compare(0, 10, "g3d-matrix") == 0;
}

// Message boxes of the module: the common file dialog's own question
// before it replaces a file is not one of them.
int ModuleBoxes(const StandinRun& run) {
  int n = 0;
  for (const std::string& l : run.With("messagebox "))
    if (l.find("caption=\"Save file\"") == std::string::npos) ++n;
  return n;
}

int NonFiniteLines(const StandinRun& run) {
  int n = 0;
  for (const std::string& l : run.lines)
    if (IsValueLine(l) && (l.find("nan") != std::string::npos || l.find("inf") != std::string::npos)) ++n;
  return n;
}

// The host ran every frame to the end, nothing crashed or went wild, and
// the boxes were those of the refused hooks alone.
void ExpectHostRanOn(const StandinRun& run, size_t frames, int hookBoxes = 0) {
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0u, run.exitCode) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
  EXPECT_EQ(0, run.Count("error")) << run.Dump();
  EXPECT_EQ(frames, Frames(run).size()) << run.Dump();
  EXPECT_EQ(0, NonFiniteLines(run)) << run.Dump();
  EXPECT_EQ(hookBoxes, ModuleBoxes(run)) << run.Dump();
  EXPECT_EQ(hookBoxes, run.Count(kHookBox)) << run.Dump();
}

// Each file is whole: the old text or the new, and no temporary is left
// (a process ended while writing one may leave it, never the file cut).
void ExpectFilesWhole(const StandinRun& run, bool keysNew, bool viewsNew, bool ended = false) {
  EXPECT_EQ(keysNew ? kNewKeys : kOldKeys, ReadFileBytes(run.root + "\\" + kKeyName));
  EXPECT_EQ(viewsNew ? EmptyViews() : kOldViews, ReadFileBytes(run.root + "\\" + kViewsName));
  // The old key file is kept as the backup before the new one takes its place.
  if (keysNew) {
    EXPECT_EQ(kOldKeys, ReadFileBytes(run.root + "\\" + kKeyName + ".bak"));
  }
  if (ended) return;
  EXPECT_EQ("<missing>", ReadFileBytes(run.root + "\\" + kKeyName + ".new"));
  EXPECT_EQ("<missing>", ReadFileBytes(run.root + "\\" + kViewsName + ".new"));
}

}  // namespace

// A disk that fills up at some byte: the preset save in the flight and the
// key file at unload each either fit or leave the old file as it was.
TEST(Faults, AFullDiskLeavesTheKeyFileAndThePresetFileWhole) {
  const long views = EmptyViewsFormatted();
  const long keys = static_cast<long>(sizeof kNewKeys - 1);  // written in binary: every byte counts
  struct Case {
    long budget;
    bool viewsNew;
    bool keysNew;
  };
  const Case cases[] = {
      {0, false, false},
      {1, false, false},
      {views / 2, false, false},
      {views - 1, false, false},
      {views, true, false},
      {views + keys - 1, true, false},
      {views + keys, true, true},
      {1000000, true, true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE("budget " + std::to_string(c.budget));
    StandinRun run = RunStandin(Flight("option fail-writes-after " + std::to_string(c.budget) + "\n", ""),
                                UserFiles());
    ExpectHostRanOn(run, 60);
    ExpectFilesWhole(run, c.keysNew, c.viewsNew);
  }
}

// A new file that cannot be made beside the old one (a folder of that name
// stands there): the old file stays, the other file is written.
TEST(Faults, AFileThatCannotBeWrittenStaysAsItWas) {
  struct Case {
    const char* blocker;
    bool keysNew;
    bool viewsNew;
  };
  // The presets' temporary is always made anew under a name of its own, so
  // a folder views.vpf.new is the user's and stays beside the saved file.
  const Case cases[] = {{"Sightvantage2004.cfg.new\\in-the-way", false, true},
                        {"views.vpf.new\\in-the-way", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocker);
    std::vector<ExtraFile> files = UserFiles();
    files.push_back({c.blocker, "x"});
    StandinRun run = RunStandin(Flight("", ""), files);
    ExpectHostRanOn(run, 60);
    EXPECT_EQ(c.keysNew ? kNewKeys : kOldKeys, ReadFileBytes(run.root + "\\" + kKeyName));
    EXPECT_EQ(c.viewsNew ? EmptyViews() : kOldViews, ReadFileBytes(run.root + "\\" + kViewsName));
    EXPECT_EQ("x", ReadFileBytes(run.root + "\\" + c.blocker));
  }
}

// Settings the registry refuses at unload: every value holds its old text
// or its new one, the new ones being the first in the order of writing.
TEST(Faults, SettingsTheRegistryRefusesKeepTheirOldTexts) {
  // Old texts that the module writes back differently.
  const char* const names[] = {"FlyByActive",      "FlyByDuration",     "FlyByRelAltitude", "FlyByMinDistance",
                               "FlyByCameraPlacement", "FlyByTravelling", "ApproachActive",   "ApproachViewX",
                               "ApproachViewZ",    "ApproachViewY",     "ApproachTransAlt", "InternalViewActive",
                               "EnableWheelZoom",  "UseMouseInSpot",    "SmoothView",       "ViewTurbRate",
                               "GroundTurbRate",   "BuffetTurbRate",    "RunningSpeed",     "SpotTurbRate",
                               "ViewTurbOn",       "GroundTurbOn",      "BuffetTurbOn",     "SoundOn",
                               "MaxTracks",        "MaxTrackDistance",  "GroundTurbSoundOn", "ViewTurbSoundOn"};
  const char* const oldTexts[] = {"01", "011", "00", "050", "00", "00", "00", "25", "0", "10", "200", "00",
                                  "01", "00", "01", ".5", ".5", ".5", "5", ".25", "01", "01", "01", "01",
                                  "050", "15", "00", "00"};
  const char* const newTexts[] = {"1", "11", "0", "50", "0", "0", "0", "25.000000", "0.000000", "10.000000",
                                  "200.000000", "0", "1", "0", "1", "0.500000", "0.500000", "0.500000",
                                  "5.000000", "0.250000", "1", "1", "1", "1", "50", "15.000000", "0", "0"};
  std::string set;
  for (int i = 0; i < 28; ++i) set += std::string("registry-set ") + names[i] + " " + oldTexts[i] + "\n";
  // -1: a key the module may not write at all.
  const int written[] = {-1, 0, 1, 14, 27, 28};
  for (int n : written) {
    SCOPED_TRACE("registry writes allowed " + std::to_string(n));
    const std::string fault =
        n < 0 ? "option registry-deny-write\n" : "option fail-writes-after " + std::to_string(n) + "\n";
    StandinRun run = RunStandin(set + "option record-views off\noption record-tower off\n" + fault +
                                    "load\n"
                                    "frames 20 dt 0.1\n"
                                    "unload\n");
    ExpectHostRanOn(run, 20);
    std::map<std::string, std::string> registry = Registry(run);
    ASSERT_EQ(28u, registry.size()) << run.Dump();
    for (int i = 0; i < 28; ++i) EXPECT_EQ(i < n ? newTexts[i] : oldTexts[i], registry[names[i]]) << names[i];
  }
}

// The process ends at once: the files are the old ones or the new ones.
TEST(Faults, AProcessEndedAtOnceLeavesTheFilesWhole) {
  struct Case {
    const char* name;
    std::string scenario;
    bool viewsNew;
  };
  const Case cases[] = {
      {"before the save", "load\nframes 20 dt 0.1\nterminate\n", false},
      {"in the flight after the save", Flight("", "terminate\n"), true},
      {"inside the unloading", Flight("", "terminate during-unload\n"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandinRun run = RunStandin("option record-views off\noption record-tower off\n" + c.scenario, UserFiles());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(5u, run.exitCode) << run.Dump();
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ("terminate", run.lines.back().substr(0, 9)) << run.Dump();
    EXPECT_EQ(0, run.Count("crash")) << run.Dump();
    EXPECT_EQ(0, ModuleBoxes(run)) << run.Dump();
    ExpectFilesWhole(run, false, c.viewsNew, true);
  }
}

// Refused hooks: one box each, the flight goes on, and shut-down still
// writes both files.
TEST(Faults, RefusedHooksShowTheirBoxesAndNothingIsLost) {
  struct Case {
    const char* refuse;
    int boxes;
  };
  const Case cases[] = {{"call", 1}, {"get", 1}, {"both", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse);
    StandinRun run = RunStandin(Flight(std::string("option refuse-hooks ") + c.refuse + "\n", ""), UserFiles());
    ExpectHostRanOn(run, 60, c.boxes);
    // Without the get-message hook the posted Keys and Save commands are
    // never seen.
    const bool posted = c.boxes == 1 && std::string(c.refuse) == "call";
    ExpectFilesWhole(run, posted, posted);
    EXPECT_EQ(55u, Registry(run).size()) << run.Dump();
  }
}

// No sound device, or one that goes away and comes back: silence at worst.
TEST(Faults, ASoundDeviceMissingOrLostChangesNothingElse) {
  struct Case {
    const char* name;
    const char* options;
    const char* middle;
    size_t frames;
    bool played;  // the wind was heard at some time
  };
  // The wind starts five seconds after loading, at frame 50.
  const Case cases[] = {
      {"none from the start", "option no-sound-device\n", "frames 20 dt 0.1\n", 80, false},
      {"lost in the flight", "", "frames 20 dt 0.1\nsound-device off\n", 80, true},
      {"lost and back", "", "frames 20 dt 0.1\nsound-device off\nframes 10 dt 0.1\nsound-device on\n", 90, true},
      {"back and lost again", "option no-sound-device\n",
       "frames 20 dt 0.1\nsound-device on\nframes 20 dt 0.1\nsound-device off\n", 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandinRun run = RunStandin(Flight(std::string(c.options) + "sound-log on\nvar 343 7\nview show spot\n",
                                       c.middle),
                                UserFiles());
    ExpectHostRanOn(run, c.frames);
    EXPECT_EQ(c.played, run.Count("sound play buffer=") > 0) << run.Dump();
    ExpectFilesWhole(run, true, true);
    EXPECT_EQ(55u, Registry(run).size()) << run.Dump();
  }
}

// Joysticks pressed, unplugged while held and plugged in again: a toggle
// bound to a button runs once per press, never again by itself.
TEST(Faults, JoysticksUnpluggedWhileHeldRepeatNoCommand) {
  struct Case {
    const char* name;
    const char* lines;
    int toggles;
  };
  const Case cases[] = {
      {"pressed and held", "joystick press 1 2\n", 1},
      {"unplugged while held", "joystick press 1 2\nframes 3 dt 0.1\njoystick remove 1\n", 1},
      {"unplugged and another plugged in", "joystick press 1 2\nframes 3 dt 0.1\njoystick remove 1\n"
                                           "frames 3 dt 0.1\njoystick add Again 8\njoystick press 3 2\n",
       1},
      {"the other one unplugged", "joystick remove 2\nframes 3 dt 0.1\njoystick press 1 2\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string frames;
    // The menu after each frame shows whether the fly-by toggled again.
    for (int i = 0; i < 12; ++i) frames += "frames 1 dt 0.1\nmenu-init\n";
    StandinRun run = RunStandin(std::string("option record-views off\noption record-tower off\n"
                                            "joystick add Stick 8\n"
                                            "joystick add Pad 4\n"
                                            "load\n"
                                            "frames 25 dt 0.1\n") +
                                    c.lines + frames + "unload\n",
                                {{kKeyName, "[Keyboard]\r\n\r\nToggleFlyBy=JOYSTICK_1_BUTTON_2\r\n\r\n"}});
    std::vector<MenuSnapshot> menus = Menus(run);
    ASSERT_EQ(12u, menus.size()) << run.Dump();
    int toggles = 0;
    int last = 1;  // fly-by on by default
    for (const MenuSnapshot& m : menus) {
      if (m.Checked(30720) != last) ++toggles;
      last = m.Checked(30720);
    }
    EXPECT_EQ(c.toggles, toggles) << run.Dump();
    EXPECT_EQ(std::to_string(1 - c.toggles % 2), Registry(run)["FlyByActive"]) << run.Dump();
    EXPECT_EQ(0, run.Count("crash")) << run.Dump();
    EXPECT_EQ(0, ModuleBoxes(run)) << run.Dump();
    EXPECT_TRUE(run.Ended()) << run.Dump();
  }
}

// Registry values of any type and size: read as their bytes say, or the
// default when they do not fit; the simulator never notices.
TEST(Faults, RegistryValuesOfEveryTypeAndSize) {
  struct Case {
    const char* line;
    const char* name;
    const char* after;
  };
  const std::string longText(256, '7');
  const std::string fitting(255, '0');
  const Case cases[] = {
      {"registry-set-dword FlyByDuration 875770417", "FlyByDuration", "1234"},  // "1234", no terminator
      {"registry-set-dword FlyByDuration 12851", "FlyByDuration", "32"},        // "32\0\0"
      {"registry-set-dword ApproachViewX 0", "ApproachViewX", "0.000000"},
      {"registry-set ViewTurbRate \"\"", "ViewTurbRate", "0.000000"},
      {"registry-set FlyByMinDistance \"   -17 feet\"", "FlyByMinDistance", "-17"},
      {"registry-set MaxTrackDistance 1e999", "MaxTrackDistance", "15.000000"},
      {"registry-set MaxTracks 99999999999999999999", "MaxTracks", nullptr},
      {"registry-set-raw FlyByDuration REG_MULTI_SZ \"3300 3400 00\"", "FlyByDuration", "3"},
      {"registry-set-raw FlyByDuration REG_EXPAND_SZ \"25 46 6C 79 25 00\"", "FlyByDuration", "0"},
      {"registry-set-raw FlyByDuration REG_QWORD 3838000000000000", "FlyByDuration", "88"},
      {"registry-set-raw FlyByDuration REG_DWORD_BIG_ENDIAN 00000039", "FlyByDuration", "0"},
      {"registry-set-raw RunningSpeed REG_BINARY 2D312E3565333030", "RunningSpeed", nullptr},  // -1.5e300
      {"registry-set-raw ApproachViewX REG_BINARY 39 1048576", "ApproachViewX", "25.000000"},  // 1 MB
      {"registry-set-raw SpotTurbRate REG_LINK \"30 2E 33\"", "SpotTurbRate", "0.300000"},
  };
  std::vector<Case> all(cases, cases + sizeof cases / sizeof cases[0]);
  const std::string tooLong = "registry-set FlyByDuration " + longText;
  const std::string justFits = "registry-set FlyByDuration " + fitting + "42";  // 257 characters
  const std::string fits = "registry-set FlyByDuration " + fitting.substr(2) + "42";
  all.push_back({tooLong.c_str(), "FlyByDuration", "10"});
  all.push_back({justFits.c_str(), "FlyByDuration", "10"});
  all.push_back({fits.c_str(), "FlyByDuration", "42"});
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(c.line).substr(0, 80));
    StandinRun run = RunStandin(std::string(c.line) + "\nload\ncommand InternalPilotView post\nframes 60 dt 0.1\nunload\n");
    ExpectHostRanOn(run, 60);
    std::map<std::string, std::string> registry = Registry(run);
    EXPECT_EQ(55u, registry.size()) << run.Dump();
    if (c.after) {
      EXPECT_EQ(c.after, registry[c.name]) << run.Dump();
    }
  }
}

// A running speed no pilot runs, from the registry: the walker runs at
// the most the module allows and stays near the aircraft.
TEST(Faults, ARunningSpeedFromTheRegistryNeverCarriesTheWalkerAway) {
  const char* const speeds[] = {"registry-set RunningSpeed 1e300", "registry-set RunningSpeed -1e300",
                                "registry-set-raw RunningSpeed REG_BINARY 2D312E3565333030"};
  for (const char* line : speeds) {
    SCOPED_TRACE(line);
    StandinRun run = RunStandin(std::string(line) +
                                    "\noption record-walker on\n"
                                    "var 73 100\n"
                                    "load\n"
                                    "command InternalPilotView post\n"
                                    "frames 12 dt 0.1\n"
                                    "command ExternalPilotView post\n"
                                    "frames 3 dt 0.1\n"
                                    "modifiers shift\nkey down F\n"
                                    "frames 5 dt 0.1\n"
                                    "key up F\nmodifiers none\n"
                                    "frames 2 dt 0.1\n"
                                    "unload\n",
                                {{kKeyName, "[Keyboard]\r\nPilotForward=F,SHIFT\r\n"}});
    ExpectHostRanOn(run, 22);
    std::vector<std::string> walker = run.With("walker-view frame=");
    ASSERT_EQ(22u, walker.size()) << run.Dump();
    const double lat = std::atof(Field(walker[14], "lat").c_str());
    const double lon = std::atof(Field(walker[14], "lon").c_str());
    ASSERT_NEAR(47.5, lat, 0.01) << walker[14];
    for (size_t i = 15; i < walker.size(); ++i) {
      // Half a second at 1000 m/s at most: 500 m.
      EXPECT_NEAR(lat, std::atof(Field(walker[i], "lat").c_str()), 0.005) << walker[i];
      EXPECT_NEAR(lon, std::atof(Field(walker[i], "lon").c_str()), 0.01) << walker[i];
    }
  }
}

// Traffic lists around and far above the 512 the module reads, walked by
// the traffic track view every frame while the head follows the nearest.
TEST(Faults, TrafficListsOfAnySizeAreWalkedSafely) {
  const int counts[] = {0, 511, 512, 513, 10000};
  for (int n : counts) {
    SCOPED_TRACE(n);
    StandinRun run = RunStandin("option traffic-capacity " + std::to_string(n) +
                                    "\n"
                                    "repeat " +
                                    std::to_string(n) +
                                    "\n"
                                    "traffic add-deg A 47.51 -122.29 1640\n"
                                    "end-repeat\n" +
                                    Flight("", "command TrafficTrackView post\n"),
                                UserFiles(), 120000);
    ExpectHostRanOn(run, 60);
    ExpectFilesWhole(run, true, true);
    const std::string last = run.With("frame ").back();
    EXPECT_EQ("1," + std::to_string(n < 512 ? n : 512), Field(last, "traffic")) << last;
  }
}

// G3D.DLL or GLOBAL.DLL alone missing from the host's module list, with
// the walker, the fly-by and the sounds all asking for them.
TEST(Faults, AHostModuleMissingFromTheListSkipsOnlyWhatNeedsIt) {
  const char* const omitted[] = {"G3D.DLL", "GLOBAL.DLL"};
  for (const char* name : omitted) {
    SCOPED_TRACE(name);
    StandinRun run = RunStandin(std::string("option module-list-omit ") + name + "\n" +
                                    Flight("sound-log on\n", "command ExternalPilotView post\n"
                                                              "frames 20 dt 0.1\n"
                                                              "command ExternalPilotView post\n"),
                                UserFiles());
    ExpectHostRanOn(run, 80);
    ExpectFilesWhole(run, true, true);
    EXPECT_EQ(55u, Registry(run).size()) << run.Dump();
  }
}

// Malformed files already on disk: the preset file loaded and every slot
// recalled, the key file read at start. Nothing wild reaches the view, the
// preset file is never written by loading, and the key file comes back as
// the module writes its bindings (or stays, when none could be read).
TEST(Faults, MalformedKeyAndPresetFilesOnDiskAreSurvived) {
  std::string noise;
  unsigned state = 7;
  for (int i = 0; i < 20000; ++i) {
    state = state * 214013u + 2531011u;
    noise.push_back(static_cast<char>(state >> 16));
  }
  std::string recall = "CockpitView0=0\r\n";
  for (int i = 1; i < 10; ++i) recall += "CockpitView" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const std::string keys = "[Keyboard]\r\n\r\n" + recall + "\r\n";
  struct Case {
    const char* name;
    std::string views;
    std::string keyFile;  // "" : the bindings above
    bool keysRewritten;
    bool recalled = false;  // slot 3's zoom of 2 reaches the view
  };
  const Case cases[] = {
      {"a good file, to compare", "View.3=0,1.5000,2.0000,3.0000,10.0000,20.0000,0.0000,2.0000\n", "", true, true},
      {"empty preset file", "", "", true},
      {"noise", noise, "", true},
      {"values cut short", "View.3=0,1.5\nView.4=\nView.5\nView.6=1,47.5,-122.3\n", "", true},
      {"not numbers", "View.3=0,nan,inf,-inf,1e999,-1e999,x,y\nView.4=1,nan,nan,nan,nan,nan,nan,nan\n", "", true},
      {"huge values", "View.3=0,1e308,-1e308,1e308,1e308,1e308,1e308,1e308\n"
                      "View.4=1,1e308,1e308,1e308,1e308,1e308,1e308,1e308\n", "", true},
      {"a line of 100,000 characters", "View.3=0," + std::string(100000, '9') + "\nView.4=0,1,1,1,0,0,0,1\n", "",
       true},
      {"zeros inside", std::string("View.3=0,1,\0,2,0,0,0,1\nView.4=0,1,1,1,0,0,0,1\n", 46), "", true},
      {"slot out of range", "View.99=0,1,1,1,0,0,0,1\nView.-1=0,1,1,1,0,0,0,1\n", "", true},
      {"a key file of noise", kOldViews, noise, false},
      {"a key file of zeros", kOldViews, std::string(5000, '\0'), false},
      {"a key file of one endless line", kOldViews, "[Keyboard]\n" + std::string(300000, 'A') + "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string middle = "file-dialog views.vpf\ncommand LoadViewConfig post\nframes 5 dt 0.1\n";
    for (int i = 0; i < 10; ++i) {
      const std::string key = "DIGIT" + std::to_string(i);
      middle += "key down " + key + "\nkey up " + key + "\nframes 3 dt 0.1\n";
    }
    // Nothing is saved in this flight: the preset file is only read.
    const std::string scenario = "var 73 100\nload\ncommand InternalPilotView post\nframes 20 dt 0.1\n" + middle +
                                 "frames 10 dt 0.1\nunload\n";
    const std::string keyFile = c.keyFile.empty() ? keys : c.keyFile;
    StandinRun run = RunStandin(scenario, {{kKeyName, keyFile}, {kViewsName, c.views}});
    ExpectHostRanOn(run, 65);
    bool zoomedIn = false;
    for (const std::string& v : run.With("view frame=")) {
      const double zoom = std::atof(Field(v, "zoom").c_str());
      EXPECT_TRUE(zoom > 0.0 && zoom <= 512.0) << v;
      zoomedIn = zoomedIn || Field(v, "zoom") == "2.0000";
    }
    EXPECT_EQ(c.recalled, zoomedIn) << run.Dump();
    EXPECT_EQ(c.views, ReadFileBytes(run.root + "\\" + kViewsName));
    EXPECT_EQ(c.keysRewritten ? keys : keyFile, ReadFileBytes(run.root + "\\" + kKeyName));
  }
}

// A root folder so long that most sound files' paths pass 260 characters:
// those sounds stay silent (nothing is opened at a cut path), everything
// else works as before.
TEST(Faults, ARootFolderTooLongForTheSoundPathsOnlySilencesThem) {
  // The module file's own path takes 259 characters, the most that loads;
  // of the sound paths only "...\Sound\Run.wav" and "...\Sound\Walk.wav"
  // then fit.
  const std::string root = WinePath(SV_E2E_WORK) + "\\Faults.ARootFolderTooLongForTheSoundPathsOnlySilencesThem";
  const size_t moduleTail = std::string("\\Modules\\Sightvantage2004.dll").size();
  if (root.size() + 1 + moduleTail + 1 > 259) GTEST_SKIP() << "the checkout folder leaves no room for the deep folder";
  const size_t deepLength = 259 - moduleTail - root.size() - 1;
  std::string deep;
  // Never a trailing or doubled backslash: Windows folds those, which would
  // make the path shorter than counted on some checkout folders.
  while (deep.size() < deepLength) {
    if (!deep.empty()) deep += "\\";
    const size_t left = deepLength - deep.size();
    size_t segment = std::min<size_t>(40, left);
    if (left - segment == 1) --segment;
    deep += std::string(segment, 'd');
  }
  ASSERT_EQ(deepLength, deep.size());
  ASSERT_EQ(std::string::npos, deep.find("\\\\"));
  ASSERT_NE('\\', deep.back());
  std::vector<ExtraFile> files = {
      {deep + "\\Modules\\Sightvantage2004.dll", ReadFileBytes(WinePath(SV_E2E_MODULE))},
      {deep + "\\" + kKeyName, kOldKeys},
      {kViewsName, kOldViews},
  };
  const char* const sounds[] = {"Wind 4-9.wav", "Wind 10-X.wav", "Stress.wav", "Walk.wav", "Run.wav",
                                "Crouch.wav", "Ground Noise.wav", "Overspeed Noise.wav", "Screech1.wav",
                                "Screech2.wav", "Turbulence1.wav", "Turbulence2.wav", "Touchdown.wav"};
  for (const char* s : sounds)
    files.push_back({deep + "\\Sightvantage\\Sound\\" + s,
                     ReadFileBytes(WinePath(SV_EFFECT_SOUND_DIR) + "\\" + s)});
  StandinRun run = RunStandin(Flight("option module-file " + deep + "\\Modules\\Sightvantage2004.dll\n"
                                     "sound-log on\nvar 343 7\nview show spot\n",
                                     ""),
                              files);
  ASSERT_EQ(root, run.root);
  ExpectHostRanOn(run, 60);
  EXPECT_TRUE(run.Has("sound device created")) << run.Dump();
  int clips = 0;
  for (const std::string& l : run.With("sound create buffer="))
    if (l.find(" primary ") == std::string::npos) ++clips;
  EXPECT_EQ(2, clips) << run.Dump();
  EXPECT_EQ(0, run.Count("sound play")) << run.Dump();
  // The key file in the long root is rewritten, the presets saved.
  EXPECT_EQ(kNewKeys, ReadFileBytes(root + "\\" + deep + "\\" + kKeyName));
  EXPECT_EQ(EmptyViews(), ReadFileBytes(root + "\\" + kViewsName));
  EXPECT_EQ(55u, Registry(run).size()) << run.Dump();
}
