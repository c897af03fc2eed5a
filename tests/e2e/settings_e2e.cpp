// The settings in the registry: read once at load, written once at unload.
#include <gtest/gtest.h>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"

namespace {

struct Value {
  const char* name;
  const char* text;
};

// What a first start writes at unload.
const Value kDefaults[] = {
    {"FlyByActive", "1"},           {"FlyByDuration", "10"},         {"FlyByRelAltitude", "0"},
    {"FlyByMinDistance", "50"},     {"FlyByCameraPlacement", "0"},   {"FlyByTravelling", "0"},
    {"ApproachActive", "0"},        {"ApproachViewX", "25.000000"},  {"ApproachViewZ", "0.000000"},
    {"ApproachViewY", "10.000000"}, {"ApproachTransAlt", "200.000000"}, {"InternalViewActive", "0"},
    {"EnableWheelZoom", "1"},       {"UseMouseInSpot", "0"},         {"SmoothView", "1"},
    {"ViewTurbRate", "0.600000"},   {"GroundTurbRate", "0.600000"},  {"BuffetTurbRate", "0.600000"},
    {"RunningSpeed", "5.000000"},   {"SpotTurbRate", "0.250000"},    {"ViewTurbOn", "1"},
    {"GroundTurbOn", "1"},          {"BuffetTurbOn", "1"},           {"SoundOn", "1"},
    {"MaxTracks", "50"},            {"MaxTrackDistance", "15.000000"}, {"GroundTurbSoundOn", "0"},
    {"ViewTurbSoundOn", "0"},
    // After the 28: the motion effects', the master switch off.
    {"MotionEffectsOn", "0"},       {"MotionIntensity", "1.000000"}, {"MotionGLoadOn", "1"},
    {"MotionGLoadGain", "1.000000"}, {"MotionWashoutTime", "2.000000"}, {"MotionSustainedShare", "0.200000"},
    {"MotionTurnLookOn", "1"},      {"MotionTurnLookGain", "1.000000"}, {"MotionTaxiLookOn", "1"},
    {"MotionTaxiLookGain", "1.000000"}, {"MotionLevelHeadOn", "0"}, {"MotionLevelHeadGain", "1.000000"},
    {"MotionTouchdownOn", "1"},     {"MotionTouchdownGain", "1.000000"}, {"MotionYieldOn", "1"},
    {"TouchdownSoundOn", "1"},
    {"HeadTrackerOn", "0"},         {"HeadTrackerYawGain", "1.000000"}, {"HeadTrackerPitchGain", "1.000000"},
    {"HeadTrackerRollGain", "1.000000"}, {"HeadTrackerLateralGain", "1.000000"},
    {"HeadTrackerVerticalGain", "1.000000"}, {"HeadTrackerForeAftGain", "1.000000"},
    {"HeadTrackerBoxLateral", "0.300000"}, {"HeadTrackerBoxVertical", "0.200000"},
    {"HeadTrackerBoxForeAft", "0.300000"}, {"HeadTrackerAutoCentre", "0"},
};

}  // namespace

TEST(Settings, FirstStartWritesAllValuesAtUnload) {
  StandinRun run = RunStandin(
      "registry-clear\n"
      "record-registry\n"
      "load\n"
      "record-registry\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("registry-key absent"), 2) << run.Dump();  // nothing is written while loaded
  EXPECT_TRUE(run.Has("registry-key present values=55")) << run.Dump();
  std::map<std::string, std::string> reg = Registry(run);
  EXPECT_EQ(reg.size(), 55u);
  for (const Value& v : kDefaults) EXPECT_EQ(reg[v.name], v.text) << v.name;
}

TEST(Settings, LoadReadsTheValuesAndUnloadRewritesThem) {
  // Registry text, then what unload writes back.
  const struct {
    const char* name;
    const char* stored;
    const char* written;
  } cases[] = {
      {"FlyByDuration", "12abc", "12"},
      {"ApproachViewX", "0.75", "0.750000"},
      {"FlyByActive", "1", "1"},
      {"ApproachActive", "1", "1"},  // the exclusion is not applied on loading
      {"MaxTracks", "\" 7\"", "7"},
      {"SpotTurbRate", "abc", "0.000000"},
      {"FlyByMinDistance", "-20", "-20"},
      {"ViewTurbRate", "1.5e0x", "1.500000"},
  };
  std::string scenario = "registry-clear\n";
  for (const auto& c : cases) scenario += std::string("registry-set ") + c.name + " " + c.stored + "\n";
  scenario += "load\nmenu-init\nunload\n";
  StandinRun run = RunStandin(scenario);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::map<std::string, std::string> reg = Registry(run);
  EXPECT_EQ(reg.size(), 55u) << run.Dump();
  for (const auto& c : cases) EXPECT_EQ(reg[c.name], c.written) << c.name;
  // Values not in the registry keep their defaults.
  EXPECT_EQ(reg["FlyByRelAltitude"], "0");
  EXPECT_EQ(reg["ApproachTransAlt"], "200.000000");

  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].Checked(30720), 1);
  EXPECT_EQ(menus[0].Checked(30721), 1);
}

// A key the account may read but not write (a locked-down account): the
// values are read all the same, the writes at unload are refused and
// change nothing, and the log says what happened.
TEST(Settings, AKeyThatCanOnlyBeReadStillGivesItsValues) {
  StandinRun run = RunStandin(
      "option registry-read-only\n"
      "registry-clear\n"
      "registry-set FlyByActive 0\n"
      "registry-set ApproachActive 1\n"
      "load\n"
      "menu-init\n"
      "unload\n",
      {{"Sightvantage2004.log", ""}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::string key = "\"SOFTWARE\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\9.0\\\\Sightvantage\"";
  EXPECT_GT(run.Count("registry-read-only RegOpenKeyExA " + key + " access=0xF003F denied"), 0) << run.Dump();
  EXPECT_GT(run.Count("registry-read-only RegOpenKeyExA " + key + " access=0x20019 ok"), 0) << run.Dump();
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u) << run.Dump();
  EXPECT_EQ(menus[0].Checked(30720), 0) << "FlyByActive 0 was read";
  EXPECT_EQ(menus[0].Checked(30721), 1) << "ApproachActive 1 was read";
  std::map<std::string, std::string> reg = Registry(run);
  EXPECT_EQ(reg.size(), 2u) << run.Dump();
  EXPECT_EQ(reg["FlyByActive"], "0");
  EXPECT_EQ(reg["ApproachActive"], "1");
  const std::string log = ReadFileBytes(run.root + "\\Sightvantage2004.log");
  EXPECT_NE(log.find("\\Sightvantage with 2 values\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("registry written: 0 of 55 values\r\n"), std::string::npos) << log;
}

TEST(Settings, UnpersistedFlagsStartAgainAtEveryLoad) {
  StandinRun run = RunStandin(
      "registry-clear\n"
      "load\n"
      "command ExternalPilotView post\n"  // external pilot view, which also turns the internal view on
      "menu-init\n"
      "unload\n"
      "load\n"
      "menu-init\n"
      "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 2u) << run.Dump();
  EXPECT_EQ(menus[0].Checked(30724), 1);
  EXPECT_EQ(menus[0].Checked(30723), 1);
  EXPECT_EQ(menus[1].Checked(30724), 0);  // not persisted
  EXPECT_EQ(menus[1].Checked(30723), 1);  // persisted
  EXPECT_EQ(run.Count("unload ok"), 2);
}
