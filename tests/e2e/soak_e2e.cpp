// Long runs of the real module: a flight of 100,000 frames with every
// feature in use, and the module loaded and unloaded again and again. What
// the process holds must stay flat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "support/soak_scenario.h"

namespace {

struct Resources {
  long residentKb;
  long handles;
};

std::vector<Resources> ResourceLines(const StandinRun& run) {
  std::vector<Resources> out;
  for (const std::string& l : run.With("resources "))
    out.push_back({std::atol(Field(l, "resident-kb").c_str()), std::atol(Field(l, "handles").c_str())});
  return out;
}

bool ReadsAsFiniteNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return *end == 0 && std::isfinite(v);
}

}  // namespace

// 100,000 frames of a seeded flight without the common file dialogs (Wine's
// own dialogs keep a few handles per open): between frame 10,000 and the
// end the process gains under 1 MB and under 10 handles, nothing becomes
// NaN, and the key file and the settings come back intact.
TEST(Soak, EveryFeatureOnForAHundredThousandFramesLeaksNothing) {
  SoakOptions options;
  options.seed = 2004;
  options.frames = 100000;
  std::string scenario = SoakScenario(options);
  // The views the module writes, checked for NaN below.
  const std::string off = "option record-views off\n";
  scenario.replace(scenario.find(off), off.size(), "option record-views on\n");
  StandinRun run = RunStandin(scenario, {{"Sightvantage2004.cfg", SoakKeyFile()}}, 280000);
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0u, run.exitCode) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
  EXPECT_EQ(0, run.Count("error")) << run.Dump();
  EXPECT_EQ(0, run.Count("messagebox ")) << run.Dump();
  EXPECT_EQ(100000, run.Count("frame "));

  const std::vector<std::string> views = run.With("view frame=");
  EXPECT_EQ(100000u, views.size());
  int walking = 0, nonFinite = 0;
  for (const std::string& v : views) {
    if (v.find("nan") != std::string::npos || v.find("inf") != std::string::npos) ++nonFinite;
    if (Field(v, "type") == "1250") ++walking;
  }
  EXPECT_EQ(0, nonFinite);
  EXPECT_GT(walking, 1000);  // the walker was out for a good while

  const std::vector<Resources> resources = ResourceLines(run);
  ASSERT_EQ(10u, resources.size()) << run.Dump();
  EXPECT_LT(resources.back().residentKb - resources.front().residentKb, 1024) << run.Dump();
  EXPECT_LT(resources.back().handles - resources.front().handles, 10) << run.Dump();

  EXPECT_EQ(SoakKeyFile(), ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));
  std::map<std::string, std::string> registry = Registry(run);
  ASSERT_EQ(55u, registry.size()) << run.Dump();
  for (const auto& value : registry) EXPECT_TRUE(ReadsAsFiniteNumber(value.second)) << value.first;
  // Settings nothing in the flight changes.
  EXPECT_EQ("8", registry["FlyByDuration"]);
  EXPECT_EQ("2", registry["FlyByCameraPlacement"]);
  EXPECT_EQ("60", registry["MaxTracks"]);
  EXPECT_EQ("40.000000", registry["MaxTrackDistance"]);
  EXPECT_EQ("25.000000", registry["ApproachViewX"]);
  EXPECT_EQ("5.000000", registry["RunningSpeed"]);
}

// The simulator loads a module once per process, and the sound device and
// its buffers are deliberately never released. Loaded again and again, a
// round keeps what it keeps today and no more: measured over 200 rounds, 14
// handles and about 9 kB without sound (Wine's own for a DLL with these
// imports), 26 handles and about 1,040 kB once the sound device and its
// buffers were made. Handles come exactly that many every round, so the
// bound allows 5 in all over the rounds measured, less than one more a
// round; memory varies with Wine's heap, so it allows a quarter more.
TEST(Soak, ARoundOfLoadingAndUnloadingKeepsNoMoreThanToday) {
  struct Case {
    const char* name;
    int internalView;  // 1: the sound device and buffers are made
    long handlesPerRound;
    long kbPerRound;
  };
  const Case cases[] = {{"without sound", 0, 14, 64}, {"with sound", 1, 26, 1300}};
  const int warmUp = 5, rounds = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string round =
        "load\n"
        "frames 60 dt 0.1\n"
        "unload\n";
    StandinRun run = RunStandin("option record-views off\noption record-tower off\n"
                                "registry-set InternalViewActive " +
                                    std::to_string(c.internalView) + "\nrepeat " + std::to_string(warmUp) + "\n" +
                                    round + "end-repeat\nrecord-resources\nrepeat " + std::to_string(rounds) +
                                    "\n" + round + "end-repeat\nrecord-resources\n",
                                {}, 280000);
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(0, run.Count("crash")) << run.Dump();
    const std::vector<Resources> r = ResourceLines(run);
    ASSERT_EQ(2u, r.size()) << run.Dump();
    const long handles = r[1].handles - r[0].handles;
    const long kb = r[1].residentKb - r[0].residentKb;
    std::printf("%s: %.2f handles and %.1f kB a round\n", c.name, handles / double(rounds), kb / double(rounds));
    EXPECT_LE(handles, c.handlesPerRound * rounds + 5);
    EXPECT_LE(kb, c.kbPerRound * rounds);
  }
}
