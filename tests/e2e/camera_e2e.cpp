// The camera features with the real module in the stand-in: the fly-by and
// approach cameras in the tower view fields, the traffic view in the
// cockpit view's head, and preset files through the real file dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

// The stand-in's aircraft: 47.5 N 122.3 W heading 90 at 120 kt, ground 100 m.
const double kLatitude = 47.5;
const double kLongitude = -122.3;
const double kMetresPerDegree = 60.0 * 1852.0;
const double kDegToRad = 0.01745329251944;

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

int FrameOf(const std::string& line) { return std::atoi(Field(line, "frame").c_str()); }

// The tower camera's offset from the aircraft (east, north), metres.
void TowerOffset(const std::string& tower, double* east, double* north) {
  *north = (Number(tower, "lat") - kLatitude) * kMetresPerDegree;
  *east = (Number(tower, "lon") - kLongitude) * kMetresPerDegree * std::cos(kLatitude * kDegToRad);
}

// "LAT LON ALT" of a traffic aircraft east and north metres of the own
// aircraft, at its altitude (radians and feet, as the container holds them).
std::string TrafficAt(double east, double north) {
  const double r = 6367310.0;
  const double lat = kLatitude * kDegToRad;
  const double lon = kLongitude * kDegToRad;
  char text[100];
  std::snprintf(text, sizeof text, "%.12f %.12f 1640.42", lat + north / r, lon + east / (r * std::cos(lat)));
  return text;
}

// Frames whose tower fields differ from the frame before.
std::vector<int> TowerChanges(const StandinRun& run) {
  std::vector<int> changes;
  std::string last = "0,0,0,0,0";
  for (const std::string& t : run.With("tower frame=")) {
    if (Field(t, "raw") != last) changes.push_back(FrameOf(t));
    last = Field(t, "raw");
  }
  return changes;
}

}  // namespace

TEST(CameraE2E, FlyByPutsTheTowerAheadEveryDurationInTheSpotView) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "registry-clear\n"
      "view show spot\n"
      "load\n"
      "command 30723 post\n"  // the internal view functions find GLOBAL.DLL
      "frames 15 dt 0.1\n"
      "var-ramp 73 500 530\n"  // climbing out
      "frames 220 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<int> changes = TowerChanges(run);
  ASSERT_EQ(changes.size(), 3u) << run.Dump();
  // The first full frame places it; then every 10 s of 0.1 s frames.
  EXPECT_EQ(changes[0], 11);
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i] - changes[i - 1], 100);
    EXPECT_LE(changes[i] - changes[i - 1], 101);
  }
  for (const std::string& t : run.With("tower frame=")) {
    if (FrameOf(t) < 11) continue;
    // Heading east: 298.2 m ahead along the track, 79.9 m to the right (south).
    double east = 0.0, north = 0.0;
    TowerOffset(t, &east, &north);
    EXPECT_NEAR(east, 298.2, 1.0) << t;
    EXPECT_NEAR(north, -79.9, 1.0) << t;
  }
}

TEST(CameraE2E, FlyByPlacesEveryFrameInTheCockpitView) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "registry-clear\n"
      "load\n"
      "command 30723 post\n"
      "var-ramp 73 500 532\n"  // a metre per frame: each placement differs
      "frames 32 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<int> changes = TowerChanges(run);
  std::vector<int> expected;
  for (int f = 11; f <= 32; ++f) expected.push_back(f);
  EXPECT_EQ(changes, expected) << run.Dump();
}

TEST(CameraE2E, ApproachViewTakesTheFixedPointAtTheTransitionHeight) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "registry-clear\n"
      "registry-set FlyByActive 0\n"
      "registry-set ApproachActive 1\n"
      "view show spot\n"
      "var 2 25600\n"  // ground at 100 m
      "var 73 200\n"
      "load\n"
      "command 30723 post\n"
      "frames 12 dt 0.1\n"
      "var-ramp 73 200 140\n"  // 328 ft down to 131 ft above the ground
      "frames 60 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::map<int, double> height;
  for (const std::string& r : run.With("ramp frame=")) height[FrameOf(r)] = (Number(r, "73") - 100.0) * 3.28084;
  int above = 0, below = 0;
  for (const std::string& t : run.With("tower frame=")) {
    auto h = height.find(FrameOf(t));
    if (h == height.end()) continue;
    const bool atPoint = std::fabs(Number(t, "lat") - kLatitude) < 1e-6 && std::fabs(Number(t, "lon") - kLongitude) < 1e-6;
    if (h->second > 200.5) {
      EXPECT_FALSE(atPoint) << t;  // the fly-by camera
      ++above;
    } else if (h->second < 199.5) {
      EXPECT_TRUE(atPoint) << t;  // the approach point, seeded at the first position
      ++below;
    }
  }
  EXPECT_GT(above, 20);
  EXPECT_GT(below, 20);
}

TEST(CameraE2E, TrafficViewTurnsTheHeadTowardTheNearestAircraft) {
  // Aircraft heading east; the nearest is 2 km east and 1 km north of it
  // (bearing 63.4: 26.6 degrees to the left), another 3 km south-east.
  StandinRun run = RunStandin(
      std::string("option record-tower off\n"
                  "registry-clear\n"
                  "registry-set ViewTurbOn 0\n"
                  "registry-set GroundTurbOn 0\n"
                  "registry-set BuffetTurbOn 0\n") +
      "traffic add Far " + TrafficAt(3000.0, -3000.0) + "\n"
      "traffic add Near " + TrafficAt(2000.0, 1000.0) + "\n"
      "load\n"
      "command 30723 post\n"
      "frames 12 dt 0.1\n"
      "command 30725 post\n"  // traffic track view
      "frames 5 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_FALSE(views.empty()) << run.Dump();
  const std::string& last = views.back();
  EXPECT_NEAR(Number(last, "heading"), 360.0 - 26.57, 0.2) << last;
  EXPECT_NEAR(Number(last, "pitch"), 0.0, 0.2) << last;
}

TEST(CameraE2E, TrafficViewFollowsAFlyingAircraftAndTheNextWhenItIsGone) {
  StandinRun run = RunStandin(
      std::string("option record-tower off\n"
                  "registry-clear\n"
                  "registry-set ViewTurbOn 0\n"
                  "registry-set GroundTurbOn 0\n"
                  "registry-set BuffetTurbOn 0\n") +
      "traffic add Near " + TrafficAt(2000.0, 2000.0) + "\n"  // 45 degrees left of the nose
      "traffic add Far " + TrafficAt(6000.0, -6000.0) + "\n"  // 45 degrees right
      "load\n"
      "command 30723 post\n"
      "frames 12 dt 0.1\n"
      "command 30725 post\n"
      "frames 2 dt 0.1\n"
      "traffic track Near " + TrafficAt(2000.0, 0.0) + "\n"  // flies to straight ahead
      "frames 10 dt 0.1\n"
      "traffic rename Near Cub\n"
      "frames 2 dt 0.1\n"
      "traffic remove Cub\n"
      "frames 3 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("error"), 0) << run.Dump();
  std::map<int, double> heading;
  for (const std::string& v : run.With("view frame=")) heading[FrameOf(v)] = Number(v, "heading");
  // The engine shows the aimed head in the host's view a frame later.
  EXPECT_EQ(heading[14], 0.0) << run.Dump();
  EXPECT_NEAR(heading[15], 315.0, 0.3);
  EXPECT_GT(heading[20], 330.0);
  EXPECT_NEAR(std::fmod(heading[25] + 180.0, 360.0) - 180.0, 0.0, 0.3);  // straight ahead
  EXPECT_EQ(heading[27], heading[25]);                                // a new name is the same aircraft
  EXPECT_NEAR(heading[29], 45.0, 0.3);                                // gone: the other one
}

TEST(CameraE2E, PresetFileLoadedAndSavedThroughTheFileDialogs) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "option record-tower off\n"
      "registry-clear\n"
      "write-file views.vpf \"View.3=0,1.5000,2.0000,3.0000,10.0000,20.0000,0.0000,1.0000\"\n"
      "write-file views.vpf \"View.7=1,47.5000,-122.3000,100.0000,0.0000,90.0000,0.0000,2.0000\"\n"
      "load\n"
      "frames 3 dt 0.1\n"
      "file-dialog views.vpf\n"
      "command 30730 post\n"  // Load view config...
      "frames 1 dt 0.1\n"
      "file-dialog saved.vpf\n"
      "command 30731 post\n"  // Save view config...
      "frames 1 dt 0.1\n"
      "file-dialog cancel\n"
      "command 30731 post\n"
      "frames 1 dt 0.1\n"
      "record-file saved.vpf\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> dialogs = run.With("dialog caption=");
  ASSERT_EQ(dialogs.size(), 3u) << run.Dump();
  EXPECT_EQ(QuotedText(dialogs[0]), "Open file");
  EXPECT_EQ(QuotedText(dialogs[1]), "Save file");
  EXPECT_EQ(Field(dialogs[2], "dismissed"), "cancel");
  const std::vector<std::string> lines = run.With("file-line ");
  ASSERT_EQ(lines.size(), 10u) << run.Dump();
  EXPECT_EQ(lines[0], "file-line View.0=0,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000");
  EXPECT_EQ(lines[3], "file-line View.3=0,1.5000,2.0000,3.0000,10.0000,20.0000,0.0000,1.0000");
  EXPECT_EQ(lines[7], "file-line View.7=1,47.5000,-122.3000,100.0000,0.0000,90.0000,0.0000,2.0000");
  // Ten lines with carriage return and line feed.
  EXPECT_EQ(Field(run.First("file saved.vpf"), "bytes"), "599");
}

// A huge fly-by period puts the camera thousands of kilometres ahead; the
// period corrected in the setup dialog places it beside the aircraft in the
// next frame, while switching the fly-by off and on keeps the countdown.
TEST(CameraE2E, FlyByPeriodCorrectedInTheSetupDialogPlacesAnew) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "registry-clear\n"
      "registry-set FlyByDuration 2147483647\n"
      "view show spot\n"
      "load\n"
      "command 30723 post\n"
      "frames 12 dt 0.1\n"
      "command FlyBy post\n"
      "frames 2 dt 0.1\n"
      "command FlyBy post\n"
      "frames 2 dt 0.1\n"
      "note corrected\n"
      "dialog-set 1000 10\n"
      "dialog-press 1\n"
      "command Setup\n"
      "frames 2 dt 0.1\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  ASSERT_EQ(run.Count("dialog caption=\"Sightvantage Setup\""), 1) << run.Dump();
  const std::vector<std::string> towers = run.With("tower frame=");
  ASSERT_EQ(towers.size(), 18u) << run.Dump();
  double east = 0.0, north = 0.0;
  TowerOffset(towers[10], &east, &north);
  EXPECT_GT(std::hypot(east, north), 1e6) << towers[10];  // far away
  // Off and on again: the same far placement.
  for (int i = 11; i < 16; ++i) EXPECT_EQ(Field(towers[i], "raw"), Field(towers[10], "raw")) << towers[i];
  for (int i = 16; i < 18; ++i) {
    TowerOffset(towers[i], &east, &north);
    EXPECT_NEAR(east, 298.2, 1.0) << towers[i];
    EXPECT_NEAR(north, -79.9, 1.0) << towers[i];
  }
  EXPECT_EQ(Registry(run)["FlyByDuration"], "10");
}

// At 30,000 ft the Earth's horizon lies 3.07 degrees below level: a pick a
// little below level points past it and finds no point (the flat ground
// would put it hundreds of kilometres away), for the approach camera and
// the scenery padlock alike; a pick well below it still lands ahead.
TEST(CameraE2E, PicksBeyondTheHorizonFindNoPoint) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "registry-clear\n"
      "registry-set FlyByActive 0\n"
      "registry-set ApproachActive 1\n"
      "registry-set ApproachTransAlt 40000\n"  // the tower shows the approach point
      "registry-set ViewTurbOn 0\n"
      "registry-set GroundTurbOn 0\n"
      "registry-set BuffetTurbOn 0\n"
      "var 2 25600\n"
      "var 73 9244\n"              // 30,000 ft above the ground at 100 m
      "view angles 0 2.5 0\n"  // the head 2.5 degrees down
      "load\n"
      "command InternalPilotView post\n"
      "frames 12 dt 0.1\n"
      // Near the centre of the window: the ray dips about as much as the head.
      "cursor-client 400 300\n"
      "mouse move 400 300\n"
      "key down P\nkey up P\n"
      "key down L\nkey up L\n"
      "command SceneryPadlockView post\n"
      "frames 3 dt 0.1\n"
      "record-view\n"
      "command SceneryPadlockView post\n"
      "view angles 0 10 0\n"
      "frames 1 dt 0.1\n"
      "key down P\nkey up P\n"
      "frames 1 dt 0.1\n"
      "unload\n",
      {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nSetApproachPosition=P\r\nSetLookAtView=L\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> towers = run.With("tower frame=");
  ASSERT_EQ(towers.size(), 17u) << run.Dump();
  // The approach point stays where it was seeded: the aircraft's position.
  for (int i = 11; i < 16; ++i) EXPECT_EQ(Field(towers[i], "raw"), Field(towers[10], "raw")) << towers[i];
  EXPECT_NEAR(Number(towers[15], "lat"), kLatitude, 1e-6);
  EXPECT_NEAR(Number(towers[15], "lon"), kLongitude, 1e-6);
  // The padlock has no point to look at: the head stays 2.5 degrees down.
  const std::string view = run.First("view frame=15 ");
  EXPECT_NEAR(Number(view, "pitch"), 2.5, 1e-3) << run.Dump();
  // 10 degrees down: tens of kilometres ahead (east).
  double east = 0.0, north = 0.0;
  TowerOffset(towers[16], &east, &north);
  EXPECT_GT(east, 30000.0) << towers[16];
  EXPECT_LT(east, 170600.0) << towers[16];
}

// PilotForward held for 300 s walks the eye to where the host's eye field
// ends and stops there: walking back shows at once, and the view stored and
// saved there loads back into a fresh session.
TEST(CameraE2E, TheCockpitEyeWalkStopsWhereTheHostsFieldEndsAndLoadsBack) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "option record-tower off\n"
      "registry-clear\n"
      "registry-set ViewTurbOn 0\n"
      "registry-set GroundTurbOn 0\n"
      "registry-set BuffetTurbOn 0\n"
      "load\n"
      "command InternalPilotView post\n"
      "frames 12 dt 0.1\n"
      "key down W\n"
      "frames 300 dt 1\n"
      "key up W\n"
      "frames 1 dt 0.1\n"
      "record-view\n"
      "key down S\n"
      "frames 1 dt 0.1\n"
      "key up S\n"
      "frames 1 dt 0.1\n"
      "record-view\n"
      "modifiers ctrl\nkey down DIGIT1\nkey up DIGIT1\nmodifiers none\n"  // SetCockpitView1
      "frames 1 dt 0.1\n"
      "file-dialog views.vpf\n"
      "command SaveViewConfig post\n"
      "frames 1 dt 0.1\n"
      "record-file views.vpf\n"
      "unload\n"
      "load\n"
      "command InternalPilotView post\n"
      "frames 12 dt 0.1\n"
      "file-dialog views.vpf\n"
      "command LoadViewConfig post\n"
      "frames 1 dt 0.1\n"
      "key down DIGIT1\nkey up DIGIT1\n"  // CockpitView1
      "frames 10 dt 0.1\n"
      "record-view\n"
      "unload\n",
      {{"Sightvantage2004.cfg",
        "[Keyboard]\r\n\r\nPilotForward=W,DOUBLE\r\nPilotBackward=S,DOUBLE\r\nSetCockpitView1=1,CONTROL\r\n"
        "CockpitView1=1\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 3u) << run.Dump();
  // The cockpit's eye base is z = 2: the field ends at (32767 + 512) / 256.
  EXPECT_EQ(Field(views[0], "eye"), "-0.5000,1.0000,129.9961") << views[0];
  // A tenth of a second back shows at once.
  EXPECT_EQ(Field(views[1], "eye"), "-0.5000,1.0000,129.8945") << views[1];
  EXPECT_TRUE(run.Has("file-line View.1=0,-0.5000,1.0000,129.8961,0.0000,0.0000,0.0000,1.0000")) << run.Dump();
  // Loaded into a fresh session and recalled: the same eye.
  EXPECT_EQ(Field(views[2], "eye"), "-0.5000,1.0000,129.8945") << views[2];
}
