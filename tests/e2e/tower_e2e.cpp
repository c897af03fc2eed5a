// The host's tower view camera in GLOBAL.DLL, placed by the approach view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/standin_run.h"

namespace {

// An aircraft 50 ft above the ground at 47.5 N 122.3 W: below the approach
// view's transition height, so the tower stays at the approach point.
const char kApproach[] =
    "option record-views off\n"
    "registry-clear\n"
    "registry-set FlyByActive 0\n"
    "registry-set ApproachActive 1\n"
    "var-geo 47.5 -122.3 378.084\n"
    "var 2 25600\n";

}  // namespace

TEST(Tower, ApproachViewWatchesFromTheApproachPoint) {
  StandinRun run = RunStandin(std::string(kApproach) +
                              "load\n"
                              "command InternalPilotView post\n"
                              "frames 12 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> towers = run.With("tower frame=");
  ASSERT_EQ(towers.size(), 12u) << run.Dump();
  EXPECT_EQ(Field(towers[9], "raw"), "0,0,0,0,0");  // nothing during the first two seconds
  for (int i = 10; i < 12; ++i) {
    SCOPED_TRACE(towers[i]);
    EXPECT_NEAR(std::atof(Field(towers[i], "lat").c_str()), 47.5, 1e-6);
    EXPECT_NEAR(std::atof(Field(towers[i], "lon").c_str()), -122.3, 1e-6);
    EXPECT_EQ(Field(towers[i], "alt_m"), "115");  // 378.084 ft, whole metres
    // The host's integers: 47.5 degrees falls just short of 5278675 with the
    // module's degree factor; the fractions are of the magnitudes.
    EXPECT_EQ(Field(towers[i], "raw"), "4294313515,5278674,544659455,-1459095834,115");
  }
}

TEST(Tower, NeedsGlobalDllFromTheModuleList) {
  const struct {
    const char* options;
    bool placed;
  } cases[] = {
      {"", true},
      {"option module-names-lower\n", true},
      {"option no-module-list\n", false},
      {"option unreadable-module-list\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    StandinRun run = RunStandin(std::string(c.options) + kApproach +
                                "load\n"
                                "command InternalPilotView post\n"
                                "frames 12 dt 0.1\n"
                                "unload\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.Count("crash"), 0);
    std::string last = run.With("tower frame=").back();
    EXPECT_EQ(Field(last, "raw") != "0,0,0,0,0", c.placed) << last;
    EXPECT_EQ(Frames(run).back().lookups > 0, true);
  }
}

TEST(Tower, MovesFromTheFirstStartWithTheInternalViewOff) {
  const struct {
    const char* name;
    const char* cameras;
  } cases[] = {
      {"approach view", ""},
      {"fly-by", "registry-set FlyByActive 1\nregistry-set ApproachActive 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The internal view functions stay off: the engine is never stepped.
    StandinRun run = RunStandin(std::string(kApproach) + c.cameras +
                                "load\n"
                                "frames 14 dt 0.1\n"
                                "unload\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.Count("crash"), 0);
    std::vector<std::string> towers = run.With("tower frame=");
    ASSERT_EQ(towers.size(), 14u) << run.Dump();
    EXPECT_EQ(Field(towers[9], "raw"), "0,0,0,0,0");  // nothing during the first two seconds
    for (int i = 10; i < 14; ++i) {
      SCOPED_TRACE(towers[i]);
      EXPECT_NE(Field(towers[i], "raw"), "0,0,0,0,0");
      EXPECT_NEAR(std::atof(Field(towers[i], "lat").c_str()), 47.5, 0.01);
    }
  }
}

// A few frames of host values that are not numbers (or a latitude far past
// the pole) leave the tower camera where the last good frame put it, never
// at 0 N 0 E; the fly-by in the cockpit view places it again afterwards.
TEST(Tower, StaysWhileTheHostsValuesAreNotNumbers) {
  const struct {
    const char* name;
    const char* bad;
  } cases[] = {
      {"latitude NaN", "var 71 nan\n"},
      {"latitude 1e300", "var 71 1e300\n"},
      {"longitude infinite", "var 72 inf\n"},
      {"pitch NaN", "var 77 nan\n"},
      {"heading NaN", "var 86 -nan\n"},
      {"speed NaN", "var 832 nan\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandinRun run = RunStandin(std::string("option record-views off\n"
                                            "registry-clear\n"
                                            "load\n"
                                            "command InternalPilotView post\n"
                                            "frames 12 dt 0.1\n") +
                                c.bad +
                                "frames 3 dt 0.1\n"
                                "var-geo 47.5 -122.3 1640.42\n"
                                "var 77 0\nvar 86 90\nvar 832 120\n"
                                "var-ramp 73 500 504\n"
                                "frames 2 dt 0.1\n"
                                "unload\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    const std::vector<std::string> towers = run.With("tower frame=");
    ASSERT_EQ(towers.size(), 17u) << run.Dump();
    // In the cockpit view the fly-by places in every frame it follows.
    EXPECT_NEAR(std::atof(Field(towers[11], "lat").c_str()), 47.5, 0.01) << towers[11];
    for (int i = 12; i < 15; ++i) EXPECT_EQ(Field(towers[i], "raw"), Field(towers[11], "raw")) << towers[i];
    EXPECT_NE(Field(towers[16], "raw"), Field(towers[11], "raw")) << towers[16];
    EXPECT_NEAR(std::atof(Field(towers[16], "lat").c_str()), 47.5, 0.01) << towers[16];
  }
}
