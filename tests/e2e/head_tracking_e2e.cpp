// Head tracking of the real module in the stand-in's virtual cockpit: the
// stand-in plays an open head tracker writing its shared memory, and the
// host's view record shows the tracked head in the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

// The cockpit's eye base (metres) and one field step of the host's eye.
const double kBaseX = -0.5, kBaseY = 1.0, kBaseZ = 2.0;
const double kStep = 1.0 / 256;

// Every other head effect off, the tracker running from the start.
const char kTracked[] =
    "option record-tower off\n"
    "registry-set ViewTurbOn 0\n"
    "registry-set GroundTurbOn 0\n"
    "registry-set BuffetTurbOn 0\n"
    "registry-set HeadTrackerOn 1\n"
    "tracker start\n"
    "load\n"
    "command InternalPilotView post\n"
    "frames 50 dt 0.05\n";  // the engine steps from 2 s after loading
const size_t kWarm = 50;      // view lines before the test's own frames

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

// Heading and pitch folded into (-180, 180].
double Folded(double a) {
  while (a > 180.0) a -= 360.0;
  while (a <= -180.0) a += 360.0;
  return a;
}

struct Eye {
  double x, y, z;
};
Eye EyeOf(const std::string& view) {
  Eye e = {0, 0, 0};
  std::sscanf(Field(view, "eye").c_str(), "%lf,%lf,%lf", &e.x, &e.y, &e.z);
  return e;
}

std::vector<std::string> Views(const StandinRun& run) { return run.With("view frame="); }

}  // namespace

TEST(HeadTracking, EachAxisReachesTheViewRecordInTheSameFrameWithItsSignAndScale) {
  struct Row {
    const char* pose;  // the tracker's units and signs: degrees, mm; yaw, roll, x left; pitch, y up; z back
    double heading, pitch, bank;  // the record: heading right, pitch down, bank right
    double dx, dy, dz;            // metres from the eye base: right, up, forward
  } rows[] = {
      {"-20 0 0 0 0 0", 20, 0, 0, 0, 0, 0},
      {"0 10 0 0 0 0", 0, -10, 0, 0, 0, 0},
      {"0 0 5 0 0 0", 0, 0, -5, 0, 0, 0},
      {"0 0 0 -40 0 0", 0, 0, 0, 0.040, 0, 0},
      {"0 0 0 0 20 0", 0, 0, 0, 0, 0.020, 0},
      {"0 0 0 0 0 30", 0, 0, 0, 0, 0, -0.030},
  };
  for (const Row& r : rows) {
    StandinRun run = RunStandin(std::string(kTracked) + "tracker pose " + r.pose + "\nframes 1 dt 0.05\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    const std::vector<std::string> views = Views(run);
    ASSERT_EQ(views.size(), kWarm + 1) << run.Dump();
    const std::string& v = views.back();
    EXPECT_NEAR(Folded(Number(v, "heading")), r.heading, 0.01) << r.pose << "\n" << v;
    EXPECT_NEAR(Folded(Number(v, "pitch")), r.pitch, 0.01) << r.pose << "\n" << v;
    EXPECT_NEAR(Number(v, "bank"), r.bank, 0.01) << r.pose << "\n" << v;
    const Eye e = EyeOf(v);
    EXPECT_NEAR(e.x, kBaseX + r.dx, kStep) << r.pose << "\n" << v;
    EXPECT_NEAR(e.y, kBaseY + r.dy, kStep) << r.pose << "\n" << v;
    EXPECT_NEAR(e.z, kBaseZ + r.dz, kStep) << r.pose << "\n" << v;
    // The frame before had the centre.
    EXPECT_NEAR(Folded(Number(views[kWarm - 1], "heading")), 0.0, 0.01) << views[kWarm - 1];
  }
}

TEST(HeadTracking, LeaningAndTurningStayInTheCockpitBox) {
  StandinRun run = RunStandin(std::string(kTracked) +
                              "tracker pose 0 0 0 -40 0 0\n"  // 40 mm to the right
                              "frames 1 dt 0.05\n"
                              "tracker pose -60 0 0 -40 0 0\n"  // and turned 60 right
                              "frames 1 dt 0.05\n"
                              "tracker pose 0 0 0 -900 900 -900\n"  // beyond the box
                              "frames 1 dt 0.05\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = Views(run);
  ASSERT_EQ(views.size(), kWarm + 3) << run.Dump();
  // The view turns about the eye: the lean is kept.
  EXPECT_NEAR(EyeOf(views[kWarm]).x, kBaseX + 0.040, kStep) << views[kWarm];
  EXPECT_NEAR(EyeOf(views[kWarm + 1]).x, kBaseX + 0.040, kStep) << views[kWarm + 1];
  EXPECT_NEAR(EyeOf(views[kWarm + 1]).z, kBaseZ, kStep) << views[kWarm + 1];
  EXPECT_NEAR(Folded(Number(views[kWarm + 1], "heading")), 60.0, 0.01) << views[kWarm + 1];
  // 0.3 m lateral, 0.2 m vertical, 0.3 m fore-aft.
  const Eye e = EyeOf(views[kWarm + 2]);
  EXPECT_NEAR(e.x, kBaseX + 0.3, kStep) << views[kWarm + 2];
  EXPECT_NEAR(e.y, kBaseY + 0.2, kStep) << views[kWarm + 2];
  EXPECT_NEAR(e.z, kBaseZ + 0.3, kStep) << views[kWarm + 2];
}

TEST(HeadTracking, ALostTrackerEasesToTheCentreAndBackWithoutAJump) {
  StandinRun run = RunStandin(std::string(kTracked) +
                              "tracker pose -30 0 0 -60 0 0\n"
                              "frames 1 dt 0.02\n"
                              "tracker freeze\n"
                              "frames 120 dt 0.02\n"  // 2.4 s still
                              "tracker pose -30 0 0 -60 0 0\n"
                              "frames 30 dt 0.02\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = Views(run);
  ASSERT_EQ(views.size(), kWarm + 151) << run.Dump();
  const size_t posed = kWarm, back = kWarm + 121;
  ASSERT_NEAR(Folded(Number(views[posed], "heading")), 30.0, 0.01) << views[posed];
  int easingFrom = -1;
  int centredAt = -1;
  for (size_t i = posed + 1; i < back; ++i) {
    const double h = Folded(Number(views[i], "heading"));
    const double turn = std::fabs(h - Folded(Number(views[i - 1], "heading")));
    const double lean = std::fabs(EyeOf(views[i]).x - EyeOf(views[i - 1]).x);
    EXPECT_LE(turn, 3.0 + 0.01) << views[i];
    EXPECT_LE(lean, 0.005 + kStep) << views[i];
    if (easingFrom < 0 && std::fabs(h - 30.0) > 0.01) easingFrom = static_cast<int>(i - posed);
    if (centredAt < 0 && std::fabs(h) < 0.01) centredAt = static_cast<int>(i - posed);
  }
  // Held for half a second (25 frames of 0.02 s), then a second to the centre.
  EXPECT_GE(easingFrom, 25) << run.Dump();
  EXPECT_LE(easingFrom, 27) << run.Dump();
  EXPECT_GE(centredAt - easingFrom, 49) << run.Dump();
  EXPECT_LE(centredAt - easingFrom, 51) << run.Dump();
  EXPECT_NEAR(EyeOf(views[back - 1]).x, kBaseX, kStep) << views[back - 1];
  // Back within 0.3 s (15 frames), never more than 3 degrees a frame.
  for (size_t i = back; i < views.size(); ++i) {
    const double turn = std::fabs(Folded(Number(views[i], "heading")) - Folded(Number(views[i - 1], "heading")));
    EXPECT_LE(turn, 3.0 + 0.01) << views[i];
  }
  EXPECT_NEAR(Folded(Number(views[back + 15], "heading")), 30.0, 0.01) << views[back + 15];
  EXPECT_NEAR(EyeOf(views[back + 15]).x, kBaseX + 0.060, kStep) << views[back + 15];
}

TEST(HeadTracking, NotFiniteAndAbsurdPosesAreIgnored) {
  StandinRun run = RunStandin(std::string(kTracked) +
                              "tracker pose -20 0 0 -40 0 0\n"
                              "frames 1 dt 0.05\n"
                              "tracker pose nan 0 0 0 0 0\n"
                              "frames 1 dt 0.05\n"
                              "tracker pose 0 0 0 inf 0 0\n"
                              "frames 1 dt 0.05\n"
                              "tracker pose 200 0 0 0 0 0\n"
                              "frames 1 dt 0.05\n"
                              "tracker pose 0 0 0 0 1500 0\n"
                              "frames 1 dt 0.05\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = Views(run);
  ASSERT_EQ(views.size(), kWarm + 5) << run.Dump();
  for (size_t i = kWarm; i < views.size(); ++i) {
    EXPECT_NEAR(Folded(Number(views[i], "heading")), 20.0, 0.01) << views[i];
    EXPECT_NEAR(EyeOf(views[i]).x, kBaseX + 0.040, kStep) << views[i];
    EXPECT_NEAR(EyeOf(views[i]).y, kBaseY, kStep) << views[i];
  }
}

TEST(HeadTracking, NoTrackerOrTheSwitchOffChangesNothing) {
  const std::string flight =
      "command InternalPilotView post\n"
      "frames 50 dt 0.05\n"
      "view rotate 20 5\n"
      "frames 10 dt 0.05\n";
  const std::string effectsOff = "option record-tower off\n";
  StandinRun plain = RunStandin(effectsOff + "load\n" + flight);
  StandinRun noTracker = RunStandin(effectsOff + "registry-set HeadTrackerOn 1\nload\n" + flight);
  StandinRun switchedOff = RunStandin(effectsOff + "tracker start\nload\ntracker pose -30 10 5 -40 20 30\n" + flight);
  ASSERT_TRUE(plain.Ended()) << plain.Dump();
  ASSERT_TRUE(noTracker.Ended()) << noTracker.Dump();
  ASSERT_TRUE(switchedOff.Ended()) << switchedOff.Dump();
  EXPECT_EQ(Views(plain), Views(noTracker));
  EXPECT_EQ(Views(plain), Views(switchedOff));
  EXPECT_EQ(Views(plain).size(), 60u);
}

TEST(HeadTracking, TheCommandsCentreHoldAndSwitchIt) {
  const std::vector<ExtraFile> keys = {{"Sightvantage2004.cfg",
                                        "[Keyboard]\n"
                                        "CenterHeadTracker=C,SHIFT,CONTROL\n"
                                        "HoldHeadTracker=V,SHIFT,CONTROL\n"
                                        "ToggleHeadTracker=X,SHIFT,CONTROL\n"}};
  const std::string press = "modifiers shift ctrl\nkey down %\nkey up %\nmodifiers none\n";
  auto Press = [&](char k) {
    std::string s = press;
    for (char& c : s)
      if (c == '%') c = k;
    return s;
  };
  StandinRun run = RunStandin(std::string(kTracked) +
                                  "tracker pose -20 0 0 0 0 0\n"
                                  "frames 1 dt 0.05\n" +  // kWarm: 20 right
                                  Press('C') +
                                  "frames 10 dt 0.05\n"  // eased onto the new centre
                                  "tracker pose -30 0 0 0 0 0\n"
                                  "frames 1 dt 0.05\n" +  // kWarm + 11: 10 right of the centre
                                  Press('V') +
                                  "tracker pose -50 0 0 0 0 0\n"
                                  "frames 5 dt 0.05\n" +  // held at 10
                                  Press('V') +
                                  "frames 10 dt 0.05\n" +  // back on the head: 30
                                  Press('X') +
                                  "frames 1 dt 0.05\n"  // off
                                  "unload\n",
                              keys);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = Views(run);
  ASSERT_EQ(views.size(), kWarm + 28) << run.Dump();
  EXPECT_NEAR(Folded(Number(views[kWarm], "heading")), 20.0, 0.01) << views[kWarm];
  EXPECT_NEAR(Folded(Number(views[kWarm + 10], "heading")), 0.0, 0.01) << views[kWarm + 10];
  EXPECT_NEAR(Folded(Number(views[kWarm + 11], "heading")), 10.0, 0.01) << views[kWarm + 11];
  for (size_t i = kWarm + 12; i < kWarm + 17; ++i)
    EXPECT_NEAR(Folded(Number(views[i], "heading")), 10.0, 0.01) << views[i];
  EXPECT_NEAR(Folded(Number(views[kWarm + 26], "heading")), 30.0, 0.01) << views[kWarm + 26];
  EXPECT_NEAR(Folded(Number(views[kWarm + 27], "heading")), 0.0, 0.01) << views[kWarm + 27];
  EXPECT_TRUE(run.Has("registry HeadTrackerOn=0")) << run.Dump();
}

// The motion effects add to the tracked head: at zero tracker yaw the look
// into a turn is what it is without the tracker, and the tracker's moving
// head does not make the effects give way.
TEST(HeadTracking, TheMotionEffectsAddToTheTrackedHead) {
  auto Flight = [](const std::string& tracker, const std::string& turn) {
    return "option record-tower off\n"
           "registry-set GroundTurbOn 0\n"
           "registry-set BuffetTurbOn 0\n"
           "registry-set ViewTurbOn 0\n"
           "registry-set MotionEffectsOn 1\n" +
           tracker +
           "var 73 1000\n"
           "load\n"
           "command InternalPilotView post\n"
           "motion level 120\n"
           "frames 300 dt 0.02\n" +
           turn + "unload\n";
  };
  const std::string turn = "motion turn 30\nframes 200 dt 0.02\nframes 200 dt 0.02\n";
  const std::string trackedTurn =
      "motion turn 30\n"
      "tracker pose 0 10 0 -40 0 0\n"
      "frames 200 dt 0.02\n"
      "tracker pose 0 5 0 -20 0 0\n"  // the head moves during the turn
      "frames 200 dt 0.02\n";
  StandinRun alone = RunStandin(Flight("", turn));
  StandinRun tracked = RunStandin(Flight("registry-set HeadTrackerOn 1\ntracker start\n", trackedTurn));
  ASSERT_TRUE(alone.Ended()) << alone.Dump();
  ASSERT_TRUE(tracked.Ended()) << tracked.Dump();
  const std::vector<std::string> a = Views(alone), t = Views(tracked);
  ASSERT_EQ(a.size(), 700u) << alone.Dump();
  ASSERT_EQ(t.size(), 700u) << tracked.Dump();
  for (size_t i : {size_t{499}, size_t{699}}) {
    const double look = Folded(Number(a[i], "heading"));
    ASSERT_GT(look, 5.0) << a[i];  // looking into the turn
    EXPECT_NEAR(Folded(Number(t[i], "heading")), look, 0.01 * look) << t[i];
    const double pitch = i == 499 ? -10.0 : -5.0;
    const double lean = i == 499 ? 0.040 : 0.020;
    EXPECT_NEAR(Folded(Number(t[i], "pitch")), Folded(Number(a[i], "pitch")) + pitch, 0.01 * 2.5 + 0.01) << t[i];
    EXPECT_NEAR(EyeOf(t[i]).x, EyeOf(a[i]).x + lean, kStep) << t[i];
  }
}

// On the walk the tracked head turns the walker's view, not his way.
TEST(HeadTracking, OnTheWalkTheTrackerTurnsTheViewNotTheWalker) {
  StandinRun run = RunStandin(
      "option record-tower off\n"
      "option record-views off\n"
      "option record-walker on\n"
      "registry-set ViewTurbOn 0\n"
      "registry-set GroundTurbOn 0\n"
      "registry-set BuffetTurbOn 0\n"
      "registry-set HeadTrackerOn 1\n"
      "var 73 100\n"
      "tracker start\n"
      "load\n"
      "command InternalPilotView post\n"
      "frames 50 dt 0.05\n"
      "command ExternalPilotView post\n"
      "frames 10 dt 0.05\n"
      "tracker pose -30 -70 0 0 0 0\n"  // 30 right, 70 down
      "frames 10 dt 0.05\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> walk = run.With("walker-view frame=");
  ASSERT_GE(walk.size(), 20u) << run.Dump();
  const std::string& before = walk[walk.size() - 11];
  const std::string& after = walk.back();
  EXPECT_NEAR(Folded(Number(after, "heading") - Number(before, "heading")), 0.0, 0.01) << before << "\n" << after;
  EXPECT_NEAR(Number(after, "head-pitch"), 60.0, 0.1) << after;  // 70 down, held at 60
}

// The module holds the tracker's memory only while it tracks: a tracker that
// stops leaves the memory in being through the module's mapping, and the
// module lets go of it when it is unloaded.
TEST(HeadTracking, TheModuleLetsGoOfTheMemoryWhenUnloaded) {
  StandinRun run = RunStandin(std::string(kTracked) +
                              "tracker stop\n"
                              "record-tracker\n"
                              "unload\n"
                              "record-tracker\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> seen = run.With("tracker-memory");
  ASSERT_EQ(seen.size(), 2u) << run.Dump();
  EXPECT_NE(seen[0], "tracker-memory absent") << run.Dump();
  EXPECT_EQ(seen[1], "tracker-memory absent") << run.Dump();
}
