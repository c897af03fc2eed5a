// The scenario lines for loops, real time, digit keys, the host's module
// list, scenery grids, traffic lists of any size, raw and unwritable
// registry values, and the per-frame and resource records.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

std::string Repeated(const std::string& line, int times) {
  return "repeat " + std::to_string(times) + "\n" + line + "\nend-repeat\n";
}

// Parked on the ground (100 m), head effects off, the walker out.
const char kWalking[] =
    "option record-tower off\n"
    "option record-views off\n"
    "registry-set ViewTurbOn 0\n"
    "registry-set GroundTurbOn 0\n"
    "registry-set BuffetTurbOn 0\n"
    "var 73 100\n"
    "load\n"
    "command InternalPilotView post\n"
    "frames 25 dt 0.1\n"
    "command ExternalPilotView post\n";

const double kRadiansPerDegree = 0.01745329251944;

}  // namespace

TEST(ScenarioLines, RepeatRunsItsBodyAndNests) {
  StandinRun run = RunStandin(
      "repeat 3\n"          // line 2
      "frames 1\n"          // 3
      "repeat 2\n"          // 4
      "note inner\n"        // 5
      "end-repeat\n"        // 6
      "end-repeat\n"        // 7
      "repeat 0\n"          // 8
      "note never\n"        // 9
      "repeat 2\n"          // 10
      "note never either\n" // 11
      "end-repeat\n"        // 12
      "end-repeat\n"        // 13
      "note after\n");      // 14
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.Count("frame "), 3) << run.Dump();
  EXPECT_EQ(run.Count("> 3: frames 1"), 3);
  EXPECT_EQ(run.Count("note inner"), 6);
  EXPECT_EQ(run.Count("> 5: note inner"), 6);
  EXPECT_EQ(run.Count("> 2: repeat 3"), 1);
  EXPECT_EQ(run.Count("note never"), 0) << run.Dump();
  EXPECT_EQ(run.Count("> 14: note after"), 1) << run.Dump();
  EXPECT_EQ(run.Count("error"), 0) << run.Dump();
}

TEST(ScenarioLines, UnbalancedOrTooDeepRepeatsStopTheRunBeforeItStarts) {
  std::string deep;
  for (int i = 0; i < 9; ++i) deep += "repeat 2\n";
  for (int i = 0; i < 9; ++i) deep += "end-repeat\n";
  const struct {
    std::string scenario;
    std::string error;
  } cases[] = {
      {"frames 1\nend-repeat\n", "error line=3 end-repeat without repeat"},
      {"frames 1\nrepeat 2\nrepeat 2\nend-repeat\nframes 1\n", "error line=3 repeat without end-repeat"},
      {deep, "error line=10 repeat: nested too deep"},
  };
  for (const auto& c : cases) {
    StandinRun run = RunStandin(c.scenario);
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.exitCode, 4u);
    EXPECT_TRUE(run.Has(c.error)) << run.Dump();
    EXPECT_EQ(run.Count("> "), 0) << run.Dump();
  }
  StandinRun huge = RunStandin("repeat 10000001\nframes 1\nend-repeat\n");
  EXPECT_EQ(huge.exitCode, 4u);
  EXPECT_TRUE(huge.Has("error line=2 usage: repeat N")) << huge.Dump();
  EXPECT_EQ(huge.Count("frame "), 0);
}

TEST(ScenarioLines, SleepTakesRealTimeButNotSimulatedTime) {
  const DWORD start = GetTickCount();
  StandinRun run = RunStandin("frames 1 dt 0.1\nsleep 1500\nframes 1\n");
  const DWORD took = GetTickCount() - start;
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_GE(took, 1500u);
  const std::vector<std::string> frames = run.With("frame ");
  ASSERT_EQ(frames.size(), 2u) << run.Dump();
  EXPECT_EQ(Field(frames[1], "t"), "0.200");
}

TEST(ScenarioLines, DigitKeysAreTheMainKeyboardsDigits) {
  StandinRun run = RunStandin(
      "key down DIGIT2\n"
      "key up DIGIT9 to main\n"
      "key down DIGIT0\n"
      "key down 2\n");  // a number is the virtual key itself
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const char* expected[] = {"wndproc child WM_KEYDOWN 50", "wndproc main WM_KEYUP 57", "wndproc child WM_KEYDOWN 48",
                            "wndproc child WM_KEYDOWN 2"};
  const std::vector<std::string> seen = run.With("wndproc ");
  ASSERT_EQ(seen.size(), 4u) << run.Dump();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], expected[i]);
  StandinRun bad = RunStandin("key down DIGIT10\n");
  EXPECT_EQ(bad.exitCode, 4u) << bad.Dump();
}

TEST(ScenarioLines, ModulesLeftOutOfTheListAreNotFound) {
  // The approach view writes the tower camera into GLOBAL.DLL.
  const char kApproach[] =
      "option record-views off\n"
      "registry-set FlyByActive 0\n"
      "registry-set ApproachActive 1\n"
      "var-geo 47.5 -122.3 378.084\n"
      "var 2 25600\n"
      "load\n"
      "command InternalPilotView post\n"
      "frames 12 dt 0.1\n"
      "unload\n";
  const struct {
    const char* omit;
    const char* host;
    bool towerWritten;
  } cases[] = {
      {"GLOBAL.DLL", "G3D.DLL=ok GLOBAL.DLL=omitted", false},
      {"g3d.dll", "G3D.DLL=omitted GLOBAL.DLL=ok", true},
      {"_.DLL", "G3D.DLL=ok GLOBAL.DLL=ok _.DLL=omitted", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.omit);
    StandinRun run = RunStandin(std::string("option module-list-omit ") + c.omit + "\n" + kApproach);
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_NE(run.First("host ").find(c.host), std::string::npos) << run.First("host ");
    const std::string last = run.With("tower frame=").back();
    EXPECT_EQ(Field(last, "raw") != "0,0,0,0,0", c.towerWritten) << last;
  }
  // Without G3D.DLL the walker finds no scenery: he stays on the ground.
  StandinRun ground = RunStandin(std::string("option module-list-omit G3D.DLL\n") + kWalking +
                                 "scenery place platform 10 10\n"
                                 "frames 2 dt 0.1\n"
                                 "record-walker\n");
  ASSERT_TRUE(ground.Ended()) << ground.Dump();
  EXPECT_NEAR(Number(ground.First("walker-view "), "eye_m"), 101.7, 1e-3) << ground.Dump();
  EXPECT_EQ(ground.Count("crash"), 0);
  StandinRun bad = RunStandin("option module-list-omit ACONTAIN.DLL\n");
  EXPECT_EQ(bad.exitCode, 4u) << bad.Dump();
}

TEST(ScenarioLines, SceneryGridOfTenThousandObjectsIsWalkedOn) {
  // Spacing 20: a grid square is centred 10 m east and 10 m north, where
  // the walker starts; it holds a platform (12 m).
  StandinRun run = RunStandin(std::string("option record-walker on\n") + kWalking +
                              "record-resources\n"
                              "scenery grid 10000 20\n"
                              "record-resources\n"
                              "frames 2 dt 0.1\n"
                              "scenery grid 0 20\n"
                              "frames 2 dt 0.1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  EXPECT_TRUE(run.Has("scenery objects=10002 data-bytes=20484096")) << run.Dump();
  EXPECT_TRUE(run.Has("scenery objects=2 data-bytes=4096")) << run.Dump();
  const std::vector<std::string> walker = run.With("walker-view frame=");
  ASSERT_EQ(walker.size(), 29u) << run.Dump();  // one line a frame
  EXPECT_EQ(Field(walker[26], "frame"), "27");
  EXPECT_NEAR(Number(walker[26], "eye_m"), 113.7, 1e-3) << walker[26];
  EXPECT_NEAR(Number(walker[28], "eye_m"), 111.7, 0.5) << walker[28];  // the grid gone: falling
  // The grid's 20 MB are resident.
  const std::vector<std::string> resources = run.With("resources ");
  ASSERT_EQ(resources.size(), 2u) << run.Dump();
  EXPECT_GT(Number(resources[1], "resident-kb") - Number(resources[0], "resident-kb"), 20000.0) << run.Dump();
}

TEST(ScenarioLines, TrafficListsOfAnySizeAreReadUpTo512) {
  const int counts[] = {0, 511, 512, 513, 10000};
  for (int count : counts) {
    SCOPED_TRACE(count);
    StandinRun run = RunStandin(
        "option record-tower off\n"
        "option record-views off\n"
        "option traffic-capacity " + std::to_string(count) + "\n" +
        Repeated("traffic add-deg A 47.51 -122.29 1640", count) +
        "load\n"
        "command InternalPilotView post\n"
        "frames 12 dt 0.1\n"
        "command TrafficTrackView post\n"
        "frames 2 dt 0.1\n"
        "record-traffic\n"
        "traffic add-deg B 47.52 -122.29 1640\n"  // one too many
        "note not reached\n", {}, 120000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 4u);
    EXPECT_TRUE(run.Has("error line=14 traffic list full")) << run.Dump();
    EXPECT_TRUE(run.Has("traffic-probe count=" + std::to_string(count))) << run.Dump();  // all in the container
    EXPECT_EQ(run.Count("traffic-item "), count);
    EXPECT_EQ(run.Count("note not reached"), 0);
    const std::string last = run.With("frame ").back();
    const int expected = count < 512 ? count : 512;
    EXPECT_EQ(Field(last, "traffic"), "1," + std::to_string(expected)) << last;
  }
  StandinRun bad = RunStandin("option traffic-capacity -1\n");
  EXPECT_EQ(bad.exitCode, 4u);
}

TEST(ScenarioLines, TrafficInDegreesIsHeldInRadiansAndRecordedEachFrame) {
  StandinRun run = RunStandin(
      "option record-traffic on\n"
      "option record-tower off\n"
      "option record-views off\n"
      "traffic add-deg A 10 20 1000 id=5\n"
      "traffic add B 0.5 0.25 300\n"
      "traffic move-deg B 30 -60 400\n"
      "record-traffic\n"
      "traffic track-deg A 20 40 2000\n"
      "frames 2 dt 0.1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> items = run.With("traffic-item ");
  ASSERT_EQ(items.size(), 2u) << run.Dump();
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", 10 * kRadiansPerDegree);
  EXPECT_EQ(Field(items[0], "lat"), text);
  std::snprintf(text, sizeof text, "%.6f", -60 * kRadiansPerDegree);
  EXPECT_EQ(Field(items[1], "lon"), text);
  EXPECT_EQ(Field(items[1], "alt"), "400.000");
  const std::vector<std::string> frames = run.With("traffic frame=");
  ASSERT_EQ(frames.size(), 2u) << run.Dump();
  std::snprintf(text, sizeof text, "%.9f,%.9f,1500.000", 15 * kRadiansPerDegree, 30 * kRadiansPerDegree);
  EXPECT_EQ(Field(frames[0], "5"), text) << frames[0];  // half way
  EXPECT_EQ(Field(frames[0], "count"), "2");
  std::snprintf(text, sizeof text, "%.9f,%.9f,2000.000", 20 * kRadiansPerDegree, 40 * kRadiansPerDegree);
  EXPECT_EQ(Field(frames[1], "5"), text) << frames[1];
}

TEST(ScenarioLines, TrafficDriftMovesEveryAircraftBeforeEachFrame) {
  StandinRun run = RunStandin(
      "option record-traffic on\n"
      "option record-tower off\n"
      "option record-views off\n"
      "traffic add A 0.5 0.25 300 id=5\n"
      "traffic add B -0.5 1 400 id=6\n"
      "frames 1 dt 0.1\n"
      "traffic drift on\n"
      "frames 2 dt 0.1\n"
      "traffic drift off\n"
      "frames 1 dt 0.1\n"
      "traffic drift sideways\n");
  EXPECT_EQ(run.exitCode, 4u) << run.Dump();
  EXPECT_TRUE(run.Has("error line=12 usage: traffic drift on|off")) << run.Dump();  // after the line the run adds
  const std::vector<std::string> frames = run.With("traffic frame=");
  ASSERT_EQ(frames.size(), 4u) << run.Dump();
  const char* const a[4] = {"0.500000000,0.250000000,300.000", "0.500000010,0.250000000,300.000",
                            "0.500000020,0.250000000,300.000", "0.500000020,0.250000000,300.000"};
  const char* const b[4] = {"-0.500000000,1.000000000,400.000", "-0.499999990,1.000000000,400.000",
                            "-0.499999980,1.000000000,400.000", "-0.499999980,1.000000000,400.000"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Field(frames[i], "5"), a[i]) << frames[i];
    EXPECT_EQ(Field(frames[i], "6"), b[i]) << frames[i];
  }
}

TEST(ScenarioLines, RawRegistryValuesOfAnyTypeAndSize) {
  // What the module makes of a value at load shows in what it writes at unload.
  const struct {
    const char* line;
    const char* recorded;  // record-registry before loading
    const char* written;
  } cases[] = {
      {"registry-set-raw FlyByDuration REG_BINARY 3132", "type:3 bytes=2", "12"},  // text without its terminator
      {"registry-set-raw FlyByDuration REG_DWORD 0C000000", "dword:12", "0"},
      {"registry-set-raw FlyByDuration 1 35 256", "555", "10"},  // 256 characters: too long
      {"registry-set-raw FlyByDuration REG_SZ \"37 00\"", "7", "7"},
      {"registry-set-raw FlyByDuration REG_NONE \"\"", "type:0 bytes=0", "0"},  // empty: no digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    StandinRun run = RunStandin(std::string(c.line) + "\nrecord-registry\nload\nunload\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    const std::string before = Registry(run, 0)["FlyByDuration"];
    EXPECT_EQ(before.substr(0, std::string(c.recorded).size()), c.recorded) << run.Dump();
    EXPECT_EQ(Registry(run)["FlyByDuration"], c.written) << run.Dump();
  }
  StandinRun big = RunStandin("registry-set-raw Big REG_BINARY 0123456789ABCDEF 65536\nrecord-registry\n");
  EXPECT_TRUE(big.Has("registry Big=type:3 bytes=524288")) << big.Dump();
  StandinRun bad = RunStandin("registry-set-raw FlyByDuration REG_SZ 3\n");
  EXPECT_EQ(bad.exitCode, 4u) << bad.Dump();
}

TEST(ScenarioLines, AKeyTheModuleCannotWriteKeepsItsValues) {
  const char kSession[] =
      "registry-set FlyByDuration 7\n"
      "load\n"
      "command FlyBy post\n"  // changes a setting the unload would write
      "unload\n";
  StandinRun denied = RunStandin(std::string("option registry-deny-write\n") + kSession);
  ASSERT_TRUE(denied.Ended()) << denied.Dump();
  EXPECT_EQ(denied.Count("crash"), 0);
  EXPECT_TRUE(denied.Has("registry-deny-write RegCreateKeyExA=ok RegSetValueExA=ok")) << denied.Dump();
  EXPECT_EQ(denied.Count("registry-write-denied RegSetValueExA "), 55) << denied.Dump();
  EXPECT_TRUE(denied.Has("registry-write-denied RegSetValueExA \"FlyByActive\""));
  EXPECT_TRUE(denied.Has("registry-key present values=1")) << denied.Dump();
  EXPECT_EQ(Registry(denied)["FlyByDuration"], "7");  // read all the same

  // With no key at all, creating it is refused too.
  StandinRun absent = RunStandin("option registry-deny-write\nload\nunload\n");
  ASSERT_TRUE(absent.Ended()) << absent.Dump();
  EXPECT_EQ(absent.Count("registry-write-denied RegCreateKeyExA "), 55) << absent.Dump();
  EXPECT_TRUE(absent.Has("registry-key absent")) << absent.Dump();

  StandinRun allowed = RunStandin(kSession);
  ASSERT_TRUE(allowed.Ended()) << allowed.Dump();
  EXPECT_EQ(allowed.Count("registry-write-denied"), 0);
  EXPECT_TRUE(allowed.Has("registry-key present values=55")) << allowed.Dump();
}

TEST(ScenarioLines, ResourcesCountTheProcesssMemoryAndHandles) {
  StandinRun run = RunStandin("record-resources\nload\nrecord-resources\nunload\nrecord-resources\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> lines = run.With("resources ");
  ASSERT_EQ(lines.size(), 3u) << run.Dump();
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    EXPECT_GT(Number(l, "resident-kb"), 1000.0);
    // A process has a few handles (its files, window station, desktop, events),
    // not thousands.
    EXPECT_GE(Number(l, "handles"), 3.0);
    EXPECT_LT(Number(l, "handles"), 2000.0);
  }
  // The loaded module and its libraries take memory.
  EXPECT_GT(Number(lines[1], "resident-kb"), Number(lines[0], "resident-kb"));
}
