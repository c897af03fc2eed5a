// The motion effects of the real module in the stand-in's virtual cockpit,
// read from the host's view record: a turn, a pull-up, touchdowns, a taxi
// turn and a pan during a turn. The eye is in metres (the host's field / 256),
// so one field step is 3.9 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

const double kStep = 1.0 / 256.0;

// The motion effects alone (the head effects off), level at 120 kt 1000 m
// up, 50 frames a second; 6 s flown before anything happens, so that the
// module's start and its first take-over are long past.
std::string Flight(const std::string& rest, const std::string& settings = "") {
  return "option record-tower off\n"
         "sound-log on\n"
         "registry-set GroundTurbOn 0\n"
         "registry-set BuffetTurbOn 0\n"
         "registry-set ViewTurbOn 0\n"
         "registry-set MotionEffectsOn 1\n" +
         settings +
         "var 73 1000\n"
         "load\n"
         "command InternalPilotView post\n"
         "motion level 120\n"
         "frames 300 dt 0.02\n" +
         rest + "unload\n";
}

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

// Component i (0 x, 1 y, 2 z) of the eye of a view line.
double Eye(const std::string& line, int i) {
  std::string e = Field(line, "eye");
  for (int k = 0; k < i; ++k) e = e.substr(e.find(',') + 1);
  return std::atof(e.c_str());
}

double Signed(double heading) { return heading > 180.0 ? heading - 360.0 : heading; }

std::vector<std::string> Views(const StandinRun& run) { return run.With("view frame="); }

}  // namespace

TEST(Motion, ATurnLooksIntoItAndUpWithoutALateralPush) {
  StandinRun run = RunStandin(Flight("motion turn 30\nframes 400 dt 0.02\nmotion turn -30\nframes 400 dt 0.02\n"));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> v = Views(run);
  ASSERT_EQ(v.size(), 1100u) << run.Dump();
  const double baseX = Eye(v[299], 0);
  EXPECT_NEAR(Signed(Number(v[299], "heading")), 0.0, 1e-3);
  EXPECT_NEAR(Signed(Number(v[699], "heading")), 7.5, 1.0) << v[699];
  EXPECT_NEAR(Number(v[699], "pitch"), -2.5, 0.5) << v[699];  // up: pitch is positive down
  EXPECT_NEAR(Signed(Number(v[1099], "heading")), -7.5, 1.0) << v[1099];
  // Onset within 0.5 s +- 0.2: 63 % of the look reached.
  int reached = 0;
  while (reached < 400 && Signed(Number(v[300 + reached], "heading")) < 0.632 * 7.5) ++reached;
  EXPECT_NEAR(reached * 0.02, 0.5, 0.2 + 0.02);
  for (size_t i = 300; i < v.size(); ++i) {
    EXPECT_NEAR(Eye(v[i], 0), baseX, kStep + 1e-9) << v[i];  // coordinated: no lateral push
    EXPECT_LE(std::fabs(Signed(Number(v[i], "heading"))), 15.0);
  }
}

TEST(Motion, APullUpPushesTheHeadDownAndWashesOut) {
  StandinRun run = RunStandin(Flight("motion pull 2\nframes 400 dt 0.02\n"));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> v = Views(run);
  ASSERT_EQ(v.size(), 700u);
  const double base = Eye(v[299], 1);
  double lowest = base;
  int first = 0, last = 0;
  for (int i = 300; i < 700; ++i) {
    if (Eye(v[i], 1) < lowest) lowest = Eye(v[i], 1), first = i - 299;
    if (Eye(v[i], 1) == lowest) last = i - 299;
  }
  // The field holds whole steps: the peak is the middle of the lowest one.
  const int at = (first + last) / 2;
  EXPECT_NEAR(base - lowest, 0.015, 0.003 + kStep) << v[299 + at];
  EXPECT_GE(at * 0.02, 0.25 - 0.02);
  EXPECT_LE(at * 0.02, 0.6 + 0.02);
  // After 5 s of the sustained 2 g at most 30 % of the peak.
  const double after = base - Eye(v[299 + 250], 1);
  EXPECT_LE(after, 0.30 * (base - lowest) + kStep) << v[299 + 250];
  // The nod that goes with it stays within 2 degrees.
  for (int i = 300; i < 700; ++i) {
    EXPECT_LE(std::fabs(Number(v[i], "pitch")), 2.0) << v[i];
  }
}

TEST(Motion, TouchdownsNodByTheirSinkRateAndThump) {
  struct Row {
    int fpm;
    double strength;
  };
  const Row rows[] = {{100, 0.2}, {300, 0.6}, {600, 1.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fpm);
    StandinRun run = RunStandin(Flight("motion descend " + std::to_string(r.fpm) +
                                       " 3\nframes 150 dt 0.02\nmotion touchdown 3\nframes 150 dt 0.02\n"));
    ASSERT_TRUE(run.Ended()) << run.Dump();
    std::vector<std::string> v = Views(run);
    ASSERT_EQ(v.size(), 600u);
    double peak = 0.0, lowest = Eye(v[449], 1), roll = 0.0;
    int at = 0;
    for (int i = 450; i < 600; ++i) {
      const double down = Number(v[i], "pitch");
      if (down > peak) peak = down, at = i - 449;
      lowest = std::fmin(lowest, Eye(v[i], 1));
      roll = std::fmax(roll, std::fabs(Number(v[i], "bank")));
    }
    EXPECT_NEAR(peak, 2.2 * r.strength, 0.5 * r.strength) << v[449 + at];
    EXPECT_LE(roll, 3.75);
    EXPECT_LE(Eye(v[449], 1) - lowest, 0.030 + kStep);
    // The nod is over by 1.5 s.
    EXPECT_LT(std::fabs(Number(v[449 + 75], "pitch")), 0.1 * peak + 0.01) << v[449 + 75];

    // The thump: the last sound made, played once at a distance that
    // shrinks with the strength (level 0.6 x strength).
    std::vector<std::string> created = run.With("sound create buffer=");
    ASSERT_FALSE(created.empty()) << run.Dump();
    const std::string buffer = Field(created.back(), "buffer");
    EXPECT_EQ(run.Count("sound play buffer=" + buffer + " looping=0"), 1) << run.Dump();
    char position[64];
    std::snprintf(position, sizeof position, "z=%.2f", 2.2 - 2.0 * 0.6 * r.strength);
    bool placed = false;
    for (const std::string& l : run.With("sound position buffer=" + buffer + " "))
      placed = placed || l.find(position) != std::string::npos;
    EXPECT_TRUE(placed) << position;
  }
}

TEST(Motion, ATaxiTurnLooksAhead) {
  StandinRun run = RunStandin(Flight("motion taxi 10 10\nframes 300 dt 0.02\nmotion taxi 0 0\nframes 200 dt 0.02\n"));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> v = Views(run);
  ASSERT_EQ(v.size(), 800u);
  EXPECT_NEAR(Signed(Number(v[599], "heading")), 8.0, 2.0) << v[599];
  EXPECT_NEAR(Signed(Number(v[799], "heading")), 0.0, 0.05) << v[799];  // standing still: ahead again
}

TEST(Motion, APanDuringATurnIsThePilotsAndTheEffectsComeBack) {
  StandinRun run = RunStandin(Flight("motion turn 30\nframes 400 dt 0.02\n"
                                     "view rotate 20 0\n"
                                     "frames 10 dt 0.02\nframes 200 dt 0.02\n"));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> v = Views(run);
  ASSERT_EQ(v.size(), 910u);
  const double before = Signed(Number(v[699], "heading"));
  ASSERT_NEAR(before, 7.5, 1.0);
  // Within 0.2 s the look into the turn is below 10 %: the view is the pan.
  EXPECT_NEAR(Signed(Number(v[709], "heading")), 20.0, 0.1 * before) << v[709];
  // Held until 2 s after the pan, all back by 3 s.
  EXPECT_NEAR(Signed(Number(v[699 + 95], "heading")), 20.0, 0.1 * before);
  EXPECT_NEAR(Signed(Number(v[699 + 155], "heading")), 20.0 + before, 0.2);
}

TEST(Motion, SwitchedOffTheViewIsAsWithout) {
  const std::string flight = "motion turn 30\nframes 100 dt 0.02\nmotion pull 2\nframes 100 dt 0.02\n";
  StandinRun off = RunStandin(Flight(flight, "registry-set MotionEffectsOn 0\n"));
  StandinRun zero = RunStandin(Flight(flight, "registry-set MotionIntensity 0\n"));
  ASSERT_TRUE(off.Ended() && zero.Ended());
  const std::vector<std::string> a = Views(off), b = Views(zero);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  for (const std::string& l : a) EXPECT_NEAR(Signed(Number(l, "heading")), 0.0, 1e-3) << l;
}
