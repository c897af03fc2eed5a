// The walking pilot in the stand-in: the external pilot view from the menu,
// the walker's eye in GLOBAL.DLL on the ground and on the stand-in's scenery
// objects, and the cockpit view given back when the walk ends. The scenery
// is moved under the walker, or he walks onto it with a bound key.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/standin_run.h"

namespace {

// Parked on the ground (100 m), head effects off, internal view on.
const char kParked[] =
    "option record-tower off\n"
    "option record-views off\n"
    "registry-clear\n"
    "registry-set ViewTurbOn 0\n"
    "registry-set GroundTurbOn 0\n"
    "registry-set BuffetTurbOn 0\n"
    "var 73 100\n"
    "load\n"
    "command 30723 post\n"
    "frames 25 dt 0.1\n"
    "record-view\n";

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

// A view line without its frame number.
std::string ViewState(const std::string& line) { return line.substr(line.find(" name=")); }

}  // namespace

TEST(Walker, StandsOnTheScenerySurfacesAndGivesTheCockpitBack) {
  StandinRun run = RunStandin(std::string(kParked) +
                              "command 30724 post\n"  // External pilot view
                              "frames 1 dt 0.1\n"
                              "record-view\n"
                              "record-walker\n"
                              "scenery place platform 10 10\n"  // under the walker's start
                              "frames 1 dt 0.1\n"
                              "record-walker\n"
                              "scenery remove platform\n"
                              "frames 1 dt 0.1\n"
                              "record-walker\n"
                              "frames 5 dt 0.1\n"
                              "record-walker\n"
                              "frames 10 dt 0.1\n"
                              "record-walker\n"
                              "scenery place building 10 10\n"
                              "frames 1 dt 0.1\n"
                              "record-walker\n"
                              "command 30724 post\n"
                              "frames 1 dt 0.1\n"
                              "record-view\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 3u) << run.Dump();
  EXPECT_EQ(Field(views[0], "type"), "2");
  EXPECT_EQ(Field(views[1], "type"), "1250");
  EXPECT_NEAR(Number(views[1], "heading"), 90.0, 0.01);  // the aircraft's heading
  EXPECT_EQ(ViewState(views[2]), ViewState(views[0]));   // the cockpit as it was

  const std::vector<std::string> walker = run.With("walker-view ");
  ASSERT_EQ(walker.size(), 6u) << run.Dump();
  // 10 m north of the aircraft (and 10 m east, ahead), eye 1.7 m above the ground.
  EXPECT_NEAR(Number(walker[0], "lat"), 47.5 * 111130.0 / 111130.52399516014 + 10.0 / 111130.52399516014, 2e-6);
  const double eye[6] = {101.7, 113.7, 112.7, 107.7, 101.7, 121.7};  // platform 12 m, building 20 m
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(Number(walker[i], "eye_m"), eye[i], 1e-3) << walker[i];
  EXPECT_EQ(Field(walker[0], "heading"), "90.000");
  EXPECT_EQ(Field(walker[0], "head-pitch"), "0.000");
  EXPECT_EQ(Field(walker[0], "zoom"), "1.0000");
  EXPECT_EQ(run.First("skip-module-block"), "skip-module-block untouched");
}

TEST(Walker, TakingOffEndsTheWalk) {
  StandinRun run = RunStandin(std::string(kParked) +
                              "command 30724 post\n"
                              "frames 3 dt 0.1\n"
                              "record-view\n"
                              "var 73 200\n"  // 100 m above the ground
                              "frames 1 dt 0.1\n"
                              "record-view\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 3u) << run.Dump();
  EXPECT_EQ(Field(views[1], "type"), "1250");
  EXPECT_EQ(ViewState(views[2]), ViewState(views[0]));
}

// Held down, a key bound to PilotForward with DOUBLE walks the pilot east
// (the aircraft's heading) onto the platform, across it and off it; released,
// he stops. The key is the module's: the host never sees it.
TEST(Walker, WalksOntoThePlatformAndOffItWhileTheKeyIsHeld) {
  StandinRun run = RunStandin(std::string(kParked) +
                                  "command ExternalPilotView post\n"
                                  "frames 1 dt 0.1\n"
                                  "record-walker\n"
                                  "key down W\n"
                                  "frames 60 dt 0.1\n"  // 12 m east: on the platform (east 20 to 40)
                                  "record-walker\n"
                                  "frames 110 dt 0.1\n"  // 34 m east: off it for 2 s, down again
                                  "record-walker\n"
                                  "key up W\n"
                                  "frames 10 dt 0.1\n"
                                  "record-walker\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nPilotForward=W,DOUBLE\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  EXPECT_EQ(0, run.Count("wndproc child WM_KEYDOWN 87") + run.Count("wndproc main WM_KEYDOWN 87")) << run.Dump();
  const std::vector<std::string> walker = run.With("walker-view ");
  ASSERT_EQ(walker.size(), 4u) << run.Dump();
  const double eye[4] = {101.7, 113.7, 101.7, 101.7};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Number(walker[i], "eye_m"), eye[i], 0.1) << walker[i];
  // Walking east: the longitude grows while the key is held, then stays.
  EXPECT_LT(Number(walker[0], "lon"), Number(walker[1], "lon"));
  EXPECT_LT(Number(walker[1], "lon"), Number(walker[2], "lon"));
  EXPECT_NEAR(Number(walker[2], "lon"), Number(walker[3], "lon"), 1e-7);
  EXPECT_NEAR(Number(walker[0], "lat"), Number(walker[2], "lat"), 1e-6);
}

// The walk gives back the cockpit record as it stood when the walk took the
// view over. A walking key already down in that first frame still walks the
// cockpit eye first (the cockpit update runs before the walk takes over):
// 0.1 s at one unit per second, 25/256 after truncation, is in the record
// saved and so in the one given back. Pressed once the walk is on, it moves
// the walker only.
TEST(Walker, TheCockpitComesBackAsTheWalkFoundIt) {
  struct Case {
    const char* keyBeforeStart;
    const char* keyAfterStart;
    double eyeZ;
  };
  const Case cases[] = {
      {"", "key down W\n", 2.0},
      {"key down W\n", "", 2.0 + 25.0 / 256.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eyeZ);
    StandinRun run = RunStandin(std::string(kParked) + "command ExternalPilotView post\n" + c.keyBeforeStart +
                                    "frames 1 dt 0.1\n" + c.keyAfterStart +
                                    "frames 10 dt 0.1\n"
                                    "key up W\n"
                                    "record-view\n"
                                    "command ExternalPilotView post\n"
                                    "frames 1 dt 0.1\n"
                                    "record-view\n"
                                    "frames 5 dt 0.1\n"
                                    "record-view\n"
                                    "unload\n",
                                {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nPilotForward=W,DOUBLE\r\n\r\n"}});
    ASSERT_TRUE(run.Ended()) << run.Dump();
    const std::vector<std::string> views = run.With("view frame=");
    ASSERT_EQ(views.size(), 4u) << run.Dump();
    EXPECT_EQ(Field(views[0], "eye"), "-0.5000,1.0000,2.0000");
    EXPECT_EQ(Field(views[1], "type"), "1250");
    // The record the walk saved, eye included, and nothing moves it after.
    EXPECT_EQ(Field(views[2], "type"), "2");
    const std::string eye = Field(views[2], "eye");
    EXPECT_NEAR(std::atof(eye.substr(eye.rfind(',') + 1).c_str()), c.eyeZ, 1e-4) << run.Dump();
    EXPECT_EQ(ViewState(views[3]), ViewState(views[2]));
  }
}

// The host shows the spot view during a walk: the walk ends (the menu item
// too), the spot record stays as the host made it, and the cockpit record
// comes back as the walk found it when the host shows it again; a second
// walk starts from it as the first did.
TEST(Walker, AnotherViewShownEndsTheWalkAndLeavesBothRecordsTheirOwn) {
  StandinRun run = RunStandin(std::string(kParked) +
                              "command ExternalPilotView post\n"
                              "frames 5 dt 0.1\n"
                              "record-view\n"
                              "view show spot\n"
                              "frames 3 dt 0.1\n"
                              "record-view\n"
                              "menu-init\n"
                              "view show cockpit\n"
                              "frames 1 dt 0.1\n"
                              "record-view\n"
                              "command ExternalPilotView post\n"
                              "frames 3 dt 0.1\n"
                              "record-view\n"
                              "command ExternalPilotView post\n"
                              "frames 1 dt 0.1\n"
                              "record-view\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 6u) << run.Dump();
  EXPECT_EQ(Field(views[1], "type"), "1250");
  EXPECT_EQ(Field(views[2], "name"), "spot") << views[2];
  EXPECT_EQ(Field(views[2], "type"), "4") << views[2];
  EXPECT_EQ(Field(views[2], "spot"), "180.000,150.000,20.000,1.0000") << views[2];
  const std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u) << run.Dump();
  EXPECT_EQ(menus[0].Checked(30724), 0);
  EXPECT_EQ(menus[0].Checked(30723), 1);
  EXPECT_EQ(ViewState(views[3]), ViewState(views[0])) << run.Dump();
  EXPECT_EQ(Field(views[4], "type"), "1250");
  EXPECT_NEAR(Number(views[4], "heading"), 90.0, 0.01) << views[4];
  EXPECT_EQ(ViewState(views[5]), ViewState(views[0])) << run.Dump();
}

// "Internal pilot view" switched off during a walk: the cockpit comes back
// in that frame, with neither menu item checked.
TEST(Walker, InternalViewOffEndsTheWalkAtOnce) {
  StandinRun run = RunStandin(std::string(kParked) +
                              "command ExternalPilotView post\n"
                              "frames 5 dt 0.1\n"
                              "record-view\n"
                              "command InternalPilotView post\n"
                              "frames 1 dt 0.1\n"
                              "record-view\n"
                              "menu-init\n"
                              "frames 3 dt 0.1\n"
                              "record-view\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 4u) << run.Dump();
  EXPECT_EQ(Field(views[1], "type"), "1250");
  EXPECT_EQ(ViewState(views[2]), ViewState(views[0])) << run.Dump();
  EXPECT_EQ(ViewState(views[3]), ViewState(views[0])) << run.Dump();
  const std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u) << run.Dump();
  EXPECT_EQ(menus[0].Checked(30723), 0);
  EXPECT_EQ(menus[0].Checked(30724), 0);
}
