// The module's cost per frame message measured in the stand-in: the
// benchmark scenario's four scenes give finite figures for every phase,
// every phase's frames arrive, and the round trip with the two empty hooks
// is not slower than the module's beyond the machine's noise. No figure is
// held to a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/standin_run.h"

namespace {

double Number(const std::string& line, const std::string& key) {
  const std::string text = Field(line, key);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == 0 ? v : NAN;
}

const char* const kPhases[] = {"module", "null-hooks", "none", "own"};

}  // namespace

TEST(FrameCost, BenchmarkScenesGiveFiguresForEveryPhase) {
  StandinRun run = RunStandin(ReadScenarioFile("benchmark.txt"), {}, 110000);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.exitCode, 0u) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0) << run.Dump();
  // The scenes are what they say: 512 aircraft read, 10,000 objects under the walker.
  int allRead = 0;
  for (const std::string& frame : run.With("frame ")) allRead += Field(frame, "traffic") == "1,512";
  EXPECT_GE(allRead, 1) << run.Dump();
  EXPECT_TRUE(run.Has("scenery objects=10002 data-bytes=20484096")) << run.Dump();
  EXPECT_EQ(Field(run.First("view frame="), "type"), "1250") << run.Dump();

  const std::vector<std::string> costs = run.With("frame-cost ");
  ASSERT_EQ(costs.size(), 4u) << run.Dump();
  const char* const labels[] = {"cockpit", "traffic", "moving", "walking"};
  for (size_t i = 0; i < costs.size(); ++i) {
    const std::string& line = costs[i];
    SCOPED_TRACE(line);
    std::printf("%s\n", line.c_str());
    EXPECT_EQ(Field(line, "label"), labels[i]);
    EXPECT_EQ(Field(line, "module"), "loaded");
    EXPECT_EQ(Field(line, "null-hooks"), "ok");
    const std::string frames = Field(line, "frames");
    EXPECT_EQ(Field(line, "passed"), frames + "," + frames + "," + frames);
    for (const char* phase : kPhases) {
      const double median = Number(line, std::string(phase) + "-median-us");
      const double p99 = Number(line, std::string(phase) + "-p99-us");
      EXPECT_TRUE(std::isfinite(median) && std::isfinite(p99)) << phase;
      if (std::string(phase) == "own") continue;
      EXPECT_GT(median, 0.0) << phase;
      EXPECT_GE(p99, median) << phase;
    }
    EXPECT_TRUE(std::isfinite(Number(line, "own-frame-pct")));
    // The same hooks doing nothing cost no more than the module's, give or
    // take the machine's noise (a quarter).
    EXPECT_LE(Number(line, "null-hooks-median-us"), 1.25 * Number(line, "module-median-us"));
  }
  // The shipped module has no step timing of its own.
  EXPECT_EQ(run.Count("frame-steps"), 0);
}

TEST(FrameCost, BlocksTakeTurnsUntilEveryPhaseHasItsFrames) {
  // 25 frames in blocks of 10: rounds of 10, 10 and 5 after the warm-up; the
  // module's thread alone advances the clock (60 Hz): 35 frames, 0.583 s.
  StandinRun run = RunStandin(
      "option record-views off\n"
      "option record-tower off\n"
      "measure-frames 25 block 10 via send label bare\n"
      "frames 1 dt 0\n"
      "load\n"
      "measure-frames 7 block 3 dt 0.5 to main\n"
      "frames 1 dt 0\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> costs = run.With("frame-cost ");
  ASSERT_EQ(costs.size(), 2u) << run.Dump();
  EXPECT_EQ(Field(costs[0], "label"), "bare");
  EXPECT_EQ(Field(costs[0], "module"), "absent");
  EXPECT_EQ(Field(costs[0], "via"), "send");
  EXPECT_EQ(Field(costs[0], "passed"), "25,25,25");
  EXPECT_EQ(Field(costs[1], "label"), "measure");
  EXPECT_EQ(Field(costs[1], "module"), "loaded");
  EXPECT_EQ(Field(costs[1], "to"), "main");
  EXPECT_EQ(Field(costs[1], "via"), "post");
  EXPECT_EQ(Field(costs[1], "passed"), "7,7,7");
  // Warm-up and kept frames alike: 35 × 1/60 s, then 10 × 0.5 s.
  const std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 2u) << run.Dump();
  EXPECT_EQ(Field(run.With("frame ")[0], "t"), "0.583");
  EXPECT_EQ(Field(run.With("frame ")[1], "t"), "5.583");
  EXPECT_EQ(run.Count("wndproc"), 0) << run.Dump();
  EXPECT_EQ(run.Count("lookups outside-frame"), 0) << run.Dump();
}

// With samples on, every kept frame of the module's and the empty hooks'
// phases is recorded, 50 a line, in the order of the kept frames.
TEST(FrameCost, SamplesOnRecordsEveryFrameOfTheTwoPhases) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "option record-tower off\n"
      "load\n"
      "measure-frames 60 block 10 label paired samples on\n"
      "measure-frames 5 label quiet\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> samples = run.With("frame-samples ");
  ASSERT_EQ(samples.size(), 4u) << run.Dump();
  const char* const expected[][2] = {{"module", "0"}, {"module", "50"}, {"null-hooks", "0"}, {"null-hooks", "50"}};
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(samples[i]);
    EXPECT_EQ(Field(samples[i], "label"), "paired");
    EXPECT_EQ(Field(samples[i], "phase"), expected[i][0]);
    EXPECT_EQ(Field(samples[i], "first"), expected[i][1]);
    const std::string us = Field(samples[i], "us");
    int values = 1;
    for (char c : us) values += c == ',';
    EXPECT_EQ(values, i % 2 ? 10 : 50);
    EXPECT_GT(std::atof(us.c_str()), 0.0);
  }
  // In the order of the frames, not sorted: 60 real round trips of a phase
  // never come out in ascending order.
  for (int phase = 0; phase < 2; ++phase) {
    std::vector<double> v;
    for (int part = 0; part < 2; ++part) {
      const std::string us = Field(samples[phase * 2 + part], "us");
      for (size_t at = 0; at < us.size(); at = us.find(',', at) == std::string::npos ? us.size() : us.find(',', at) + 1)
        v.push_back(std::atof(us.c_str() + at));
    }
    ASSERT_EQ(v.size(), 60u);
    EXPECT_FALSE(std::is_sorted(v.begin(), v.end())) << expected[phase * 2][0];
  }
}

TEST(FrameCost, ABadMeasureLineStopsTheRunWithItsUsage) {
  const char kUsage[] =
      "measure-frames N [block B] [dt S] [to main|child] [via post|send] [cold on|off] [label NAME] [samples on|off]";
  const char* const lines[] = {"measure-frames 0",          "measure-frames 100001", "measure-frames 10 block 0",
                               "measure-frames 10 block 1001", "measure-frames 10 via carrier",
                               "measure-frames 10 dt -1",    "measure-frames 10 label"};
  for (const char* line : lines) {
    StandinRun run = RunStandin(std::string("frames 1\n") + line + "\nnote not reached\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.exitCode, 4u) << line;
    EXPECT_TRUE(run.Has(std::string("error line=3 usage: ") + kUsage)) << run.Dump();
    EXPECT_EQ(run.Count("frame-cost"), 0) << run.Dump();
  }
}

// The measuring build times its steps in every frame of the module's phase:
// each scene shows the steps it runs, and a step inside another never
// takes longer than it. Skipped unless the build has the measuring module.
TEST(FrameCost, TheMeasuringBuildTimesItsStepsInEveryFrame) {
#ifndef SV_E2E_MEASURING_MODULE
  GTEST_SKIP() << "the measuring module is built with -DSV_MEASURING_MODULE=ON";
#else
  StandinRun run = RunStandin(ReadScenarioFile("benchmark.txt"), {}, 110000, SV_E2E_MEASURING_MODULE);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> costs = run.With("frame-cost ");
  const std::vector<std::string> steps = run.With("frame-steps ");
  ASSERT_EQ(costs.size(), 4u) << run.Dump();
  ASSERT_EQ(steps.size(), 4u) << run.Dump();
  const struct {
    const char* label;
    bool traffic;
    bool walking;
  } scenes[] = {{"cockpit", false, false}, {"traffic", true, false}, {"moving", true, false}, {"walking", false, true}};
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& line = steps[i];
    SCOPED_TRACE(line);
    std::printf("%s\n", line.c_str());
    EXPECT_EQ(Field(line, "label"), scenes[i].label);
    const std::string frames = Field(costs[i], "frames");
    EXPECT_EQ(Field(line, "frame-frames"), frames);
    EXPECT_EQ(Field(line, "traffic-step-frames"), frames);  // called in every frame, on or off
    EXPECT_EQ(Field(line, "traffic-list-frames"), scenes[i].traffic ? frames : "0");
    EXPECT_EQ(Field(line, "surface-search-frames"), scenes[i].walking ? frames : "0");
    const double frame = Number(line, "frame-median-us");
    EXPECT_TRUE(std::isfinite(frame) && frame > 0.0);
    EXPECT_LE(Number(line, "traffic-step-median-us"), frame);
    EXPECT_LE(Number(line, "traffic-step-p99-us"), Number(line, "frame-p99-us"));
    if (scenes[i].traffic) {
      EXPECT_LE(Number(line, "traffic-list-median-us"), Number(line, "traffic-step-median-us"));
      EXPECT_LE(Number(line, "traffic-list-p99-us"), Number(line, "traffic-step-p99-us"));
    }
    if (scenes[i].walking) {
      EXPECT_LE(Number(line, "surface-search-median-us"), frame);
      EXPECT_LE(Number(line, "surface-search-p99-us"), Number(line, "frame-p99-us"));
    }
  }
#endif
}

// The scene of a lost sound device with a screech started in every frame:
// the device's buffers are lost, both screeches and the stress loop are
// refused their restore, and every phase gives figures. No figure is held
// to a time (scripts/frame-cost.sh --steps prints them).
TEST(FrameCost, TheLostSoundSceneGivesFiguresWithTheScreechesLost) {
  StandinRun run = RunStandin(ReadScenarioFile("benchmark-sound-lost.txt"), {}, 60000);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.exitCode, 0u) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0) << run.Dump();
  EXPECT_TRUE(run.Has("sound-device off buffers-lost=12")) << run.Dump();
  // Buffers 1 and 2 are primary ones; the slots follow in order: Stress is
  // buffer 5, the two screeches 11 and 12.
  for (const char* buffer : {"5", "11", "12"})
    EXPECT_TRUE(run.Has(std::string("sound restore buffer=") + buffer + " refused")) << buffer << run.Dump();
  const std::vector<std::string> costs = run.With("frame-cost ");
  ASSERT_EQ(costs.size(), 1u) << run.Dump();
  std::printf("%s\n", costs[0].c_str());
  EXPECT_EQ(Field(costs[0], "label"), "sound-lost");
  EXPECT_EQ(Field(costs[0], "passed"), "1200,1200,1200");
  for (const char* phase : kPhases) {
    EXPECT_TRUE(std::isfinite(Number(costs[0], std::string(phase) + "-median-us"))) << phase;
    EXPECT_TRUE(std::isfinite(Number(costs[0], std::string(phase) + "-p99-us"))) << phase;
  }
}

// The measuring build runs the traffic step and the surface search beside
// their floors in the same frames, warm and cold (64 MB touched before each
// timed frame, step and floor): every scene prints both times and their
// ratio, finite, and no floor's result differs from its step's. No figure
// is held to a time.
TEST(FrameCost, TheMeasuringBuildPrintsEachStepBesideItsFloorWarmAndCold) {
#ifndef SV_E2E_MEASURING_MODULE
  GTEST_SKIP() << "the measuring module is built with -DSV_MEASURING_MODULE=ON";
#else
  std::string scenario = ReadScenarioFile("floors.txt");
  // Fewer frames than the scenario's for the suite; every line once cold.
  std::string quick, cold;
  for (size_t at = 0; at < scenario.size();) {
    size_t end = scenario.find('\n', at);
    if (end == std::string::npos) end = scenario.size();
    std::string line = scenario.substr(at, end - at);
    if (line.rfind("measure-frames 300", 0) == 0) line = "measure-frames 40" + line.substr(18);
    quick += line + "\n";
    if (line.rfind("measure-frames", 0) == 0) line.insert(17, " cold on");
    cold += line + "\n";
    at = end + 1;
  }
  const struct {
    const char* label;
    const char* step;
    const char* floor;
    const char* ratio;
  } scenes[] = {{"traffic", "traffic-step", "traffic-floor", "traffic-ratio"},
                {"moving", "traffic-step", "traffic-floor", "traffic-ratio"},
                {"walk-1k", "surface-search", "surface-floor", "surface-ratio"},
                {"walk-10k", "surface-search", "surface-floor", "surface-ratio"},
                {"varied-1k", "surface-search", "surface-floor", "surface-ratio"},
                {"varied-10k", "surface-search", "surface-floor", "surface-ratio"}};
  for (int mode = 0; mode < 2; ++mode) {
    const bool isCold = mode == 1;
    const std::string& text = isCold ? cold : quick;
    SCOPED_TRACE(isCold ? "cold" : "warm");
    StandinRun run = RunStandin(text, {}, 110000, SV_E2E_MEASURING_MODULE);
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(run.exitCode, 0u) << run.Dump();
    const std::vector<std::string> costs = run.With("frame-cost ");
    const std::vector<std::string> steps = run.With("frame-steps ");
    ASSERT_EQ(steps.size(), 6u) << run.Dump();
    ASSERT_EQ(costs.size(), 6u) << run.Dump();
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string& line = steps[i];
      SCOPED_TRACE(line);
      std::printf("%s\n", line.c_str());
      EXPECT_EQ(Field(line, "label"), scenes[i].label);
      EXPECT_EQ(Field(line, "mode"), isCold ? "cold" : "warm");
      EXPECT_EQ(Field(costs[i], "mode"), isCold ? "cold" : "warm");
      const std::string frames = Field(costs[i], "frames");
      EXPECT_EQ(Field(line, std::string(scenes[i].floor) + "-frames"), frames);
      EXPECT_EQ(Field(line, std::string(scenes[i].step) + "-frames"), frames);
      for (const char* key : {scenes[i].step, scenes[i].floor}) {
        const double median = Number(line, std::string(key) + "-median-us");
        EXPECT_TRUE(std::isfinite(median) && median > 0.0) << key;
      }
      const double ratio = Number(line, scenes[i].ratio);
      EXPECT_TRUE(std::isfinite(ratio) && ratio > 0.0);
      EXPECT_EQ(Field(line, "floor-mismatches"), "0");
      EXPECT_NE(Field(line, "floor-runs"), "0");
    }
  }
#endif
}
