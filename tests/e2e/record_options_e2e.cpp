// The record lines the demo tools read, each behind an option of its own so
// that a scenario that does not ask keeps its record as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/standin_run.h"

namespace {

std::string Scenario(const std::string& options) {
  return options +
         "sound-log on\n"
         "registry-clear\n"
         "var-geo 47.25 -122.5 1640\n"
         "var 2 25600\n"
         "var 86 135\n"
         "var 349 8192\n"
         "load\n"
         "command InternalPilotView post\n"
         "frames 60 dt 0.1\n"
         "unload\n";
}

TEST(RecordOptions, AircraftLinesGiveEachFramesAircraftDecoded) {
  StandinRun run = RunStandin(Scenario("option record-aircraft on\n"));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> lines = run.With("aircraft frame=");
  ASSERT_EQ(run.Count("frame "), static_cast<int>(lines.size())) << run.Dump();
  const std::string& last = lines.back();
  EXPECT_EQ("47.250000000", Field(last, "lat")) << last;
  EXPECT_EQ("-122.500000000", Field(last, "lon")) << last;
  EXPECT_EQ("499.872", Field(last, "alt_m")) << last;
  EXPECT_EQ("100.000", Field(last, "ground_m")) << last;
  EXPECT_EQ("135.0000", Field(last, "heading")) << last;
  EXPECT_EQ("0.2500", Field(last, "buffet")) << last;
}

TEST(RecordOptions, SoundFileLinesNameEachBuffersWaveFile) {
  StandinRun run = RunStandin(Scenario("option record-sound-files on\n"));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> files = run.With("sound file ");
  const char* expected[] = {"Wind 4-9.wav", "Wind 10-X.wav", "Stress.wav",  "Walk.wav",
                            "Run.wav",      "Crouch.wav",    "Ground Noise.wav", "Overspeed Noise.wav",
                            "Screech1.wav", "Screech2.wav",  "Turbulence1.wav",  "Turbulence2.wav"};
  ASSERT_EQ(12u, files.size()) << run.Dump();
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(expected[i], QuotedText(files[i])) << files[i];
}

TEST(RecordOptions, WithoutTheOptionsNeitherLineNorTheRedirection) {
  StandinRun run = RunStandin(Scenario(""));
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0, run.Count("aircraft "));
  EXPECT_EQ(0, run.Count("sound file "));
  EXPECT_EQ(0, run.Count("redirect winmm.dll!mmioOpenA"));
  EXPECT_GT(run.Count("sound create "), 0) << run.Dump();
}

}  // namespace
