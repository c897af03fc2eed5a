#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "fake/fake_platform.h"

namespace {

const char kKey[] = "SOFTWARE\\Test\\Sightvantage";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeReset(); }
  std::string Stored(const char* name) {
    std::string text;
    EXPECT_TRUE(FakeRegistryGet(kKey, name, &text)) << name;
    return text;
  }
};

TEST_F(SettingsTest, NoKeyGivesEveryDefault) {
  Settings s;
  LoadSettings(&s, kKey);
  Settings d;
  SetDefaultSettings(&d);
  EXPECT_EQ(0, std::memcmp(&s, &d, sizeof s));
  EXPECT_EQ(1, s.FlyByActive);
  EXPECT_EQ(10, s.FlyByDuration);
  EXPECT_EQ(50, s.FlyByMinDistance);
  EXPECT_DOUBLE_EQ(25.0, s.ApproachViewX);
  EXPECT_DOUBLE_EQ(200.0, s.ApproachTransAlt);
  EXPECT_DOUBLE_EQ(0.25, s.SpotTurbRate);
  EXPECT_EQ(50, s.MaxTracks);
  EXPECT_DOUBLE_EQ(15.0, s.MaxTrackDistance);
  EXPECT_EQ(15, s.FlyByAngle);
}

TEST_F(SettingsTest, TextsParseLikeAtolAndAtof) {
  struct Case {
    const char* name;
    const char* text;
    double expected;
    int isInt;
  } cases[] = {
      {"FlyByDuration", "12abc", 12, 1},      {"FlyByRelAltitude", "  -40", -40, 1},
      {"FlyByMinDistance", "abc", 0, 1},      {"MaxTracks", "99999999999", 2147483647.0, 1},
      {"ApproachViewX", "0.75", 0.75, 0},     {"ApproachViewZ", "-3.5e1x", -35.0, 0},
      {"ViewTurbRate", "", 0.0, 0},           {"RunningSpeed", "+7", 7.0, 0},
      // A text that reads as no finite number keeps the default.
      {"MaxTrackDistance", "1e999", 15.0, 0}, {"ApproachViewY", "-1e999", 10.0, 0},
      {"ApproachTransAlt", "1e309", 200.0, 0}, {"BuffetTurbRate", "-2e308x", 0.6, 0},
  };
  for (const Case& c : cases) FakeRegistrySet(kKey, c.name, c.text);
  Settings s;
  LoadSettings(&s, kKey);
  EXPECT_EQ(12, s.FlyByDuration);
  EXPECT_EQ(-40, s.FlyByRelAltitude);
  EXPECT_EQ(0, s.FlyByMinDistance);
  EXPECT_EQ(2147483647, s.MaxTracks);
  EXPECT_DOUBLE_EQ(0.75, s.ApproachViewX);
  EXPECT_DOUBLE_EQ(-35.0, s.ApproachViewZ);
  EXPECT_DOUBLE_EQ(0.0, s.ViewTurbRate);
  EXPECT_DOUBLE_EQ(7.0, s.RunningSpeed);
  EXPECT_DOUBLE_EQ(15.0, s.MaxTrackDistance);
  EXPECT_DOUBLE_EQ(10.0, s.ApproachViewY);
  EXPECT_DOUBLE_EQ(200.0, s.ApproachTransAlt);
  EXPECT_DOUBLE_EQ(0.6, s.BuffetTurbRate);
}

TEST_F(SettingsTest, ANonFiniteTextSurvivesARestartAsTheDefault) {
  FakeRegistrySet(kKey, "MaxTrackDistance", "1e999");
  Settings s;
  LoadSettings(&s, kKey);
  EXPECT_EQ(28 + kAddedSettingCount, SaveSettings(&s, kKey));
  EXPECT_EQ("15.000000", Stored("MaxTrackDistance"));
  Settings next;
  LoadSettings(&next, kKey);
  EXPECT_DOUBLE_EQ(15.0, next.MaxTrackDistance);
}

TEST_F(SettingsTest, TooLongValueKeepsTheDefault) {
  FakeRegistrySet(kKey, "FlyByDuration", std::string(256, '7').c_str());
  FakeRegistrySet(kKey, "FlyByMinDistance", ("3" + std::string(254, ' ')).c_str());
  Settings s;
  LoadSettings(&s, kKey);
  EXPECT_EQ(10, s.FlyByDuration);
  EXPECT_EQ(3, s.FlyByMinDistance);
}

TEST_F(SettingsTest, ExclusiveFlagsAreNotEnforcedOnLoading) {
  FakeRegistrySet(kKey, "FlyByActive", "1");
  FakeRegistrySet(kKey, "ApproachActive", "1");
  Settings s;
  LoadSettings(&s, kKey);
  EXPECT_EQ(1, s.FlyByActive);
  EXPECT_EQ(1, s.ApproachActive);
}

TEST_F(SettingsTest, SaveWritesAll28InFormatAndLoadReadsThemBack) {
  Settings s;
  LoadSettings(&s, kKey);
  s.ApproachViewX = 0.75;
  s.FlyByDuration = 33;
  s.ViewTurbRate = 0.6;
  s.FlyByAngle = 40;
  s.ExternalPilotView = 1;
  s.TrafficTrackView = 1;
  s.TrafficLock = 1;
  s.LookAtView = 1;
  EXPECT_EQ(28 + kAddedSettingCount, SaveSettings(&s, kKey));
  EXPECT_EQ(28 + kAddedSettingCount, FakeRegistryCount());
  EXPECT_EQ("0.750000", Stored("ApproachViewX"));
  EXPECT_EQ("33", Stored("FlyByDuration"));
  EXPECT_EQ("0.600000", Stored("ViewTurbRate"));
  EXPECT_EQ("5.000000", Stored("RunningSpeed"));

  Settings back;
  LoadSettings(&back, kKey);
  EXPECT_DOUBLE_EQ(0.75, back.ApproachViewX);
  EXPECT_EQ(33, back.FlyByDuration);
  // The unpersisted fields are back at their defaults after a restart.
  EXPECT_EQ(15, back.FlyByAngle);
  EXPECT_EQ(0, back.ExternalPilotView);
  EXPECT_EQ(0, back.TrafficTrackView);
  EXPECT_EQ(0, back.TrafficLock);
  EXPECT_EQ(0, back.LookAtView);
}

// The registry sees the values in this order; saving takes RunningSpeed
// before SpotTurbRate. The 28 first, then the motion effects' values, then
// head tracking's.
const char* const kReadOrder[kStoredSettingCount] = {
    "FlyByActive",      "FlyByDuration",   "FlyByRelAltitude",  "FlyByMinDistance", "FlyByCameraPlacement",
    "FlyByTravelling",  "ApproachActive",  "ApproachViewX",     "ApproachViewZ",    "ApproachViewY",
    "ApproachTransAlt", "InternalViewActive", "EnableWheelZoom", "UseMouseInSpot",  "SmoothView",
    "ViewTurbRate",     "GroundTurbRate",  "BuffetTurbRate",    "SpotTurbRate",     "RunningSpeed",
    "ViewTurbOn",       "GroundTurbOn",    "BuffetTurbOn",      "SoundOn",          "MaxTracks",
    "MaxTrackDistance", "GroundTurbSoundOn", "ViewTurbSoundOn",
    "MotionEffectsOn",  "MotionIntensity", "MotionGLoadOn",     "MotionGLoadGain",  "MotionWashoutTime",
    "MotionSustainedShare", "MotionTurnLookOn", "MotionTurnLookGain", "MotionTaxiLookOn", "MotionTaxiLookGain",
    "MotionLevelHeadOn", "MotionLevelHeadGain", "MotionTouchdownOn", "MotionTouchdownGain", "MotionYieldOn",
    "TouchdownSoundOn",
    "HeadTrackerOn",    "HeadTrackerYawGain", "HeadTrackerPitchGain", "HeadTrackerRollGain",
    "HeadTrackerLateralGain", "HeadTrackerVerticalGain", "HeadTrackerForeAftGain", "HeadTrackerBoxLateral",
    "HeadTrackerBoxVertical", "HeadTrackerBoxForeAft", "HeadTrackerAutoCentre",
};

TEST_F(SettingsTest, RegistryIsReadAndWrittenInItsOrders) {
  Settings s;
  LoadSettings(&s, kKey);
  SaveSettings(&s, kKey);
  const std::vector<std::string>& log = FakeRegistryLog();
  ASSERT_EQ(log.size(), 2u * kStoredSettingCount);
  for (int i = 0; i < kStoredSettingCount; ++i) {
    EXPECT_EQ(log[i], std::string("read ") + kReadOrder[i]) << "read " << i;
    const int saved = i == 18 ? 19 : i == 19 ? 18 : i;
    EXPECT_EQ(log[kStoredSettingCount + i], std::string("write ") + kReadOrder[saved]) << "write " << i;
  }
  EXPECT_EQ(28, int{kPersistedSettingCount});
}

TEST_F(SettingsTest, NamesOutsideTheTableAreNone) {
  for (int index : {-1, int{kStoredSettingCount}, kStoredSettingCount + 1}) {
    EXPECT_EQ(nullptr, PersistedSettingName(index)) << index;
    EXPECT_EQ(nullptr, SavedSettingName(index)) << index;
  }
  EXPECT_STREQ("ViewTurbSoundOn", PersistedSettingName(kPersistedSettingCount - 1));
  EXPECT_STREQ("TouchdownSoundOn", PersistedSettingName(kPersistedSettingCount + 15));
  EXPECT_STREQ("HeadTrackerAutoCentre", PersistedSettingName(kStoredSettingCount - 1));
}

TEST_F(SettingsTest, MotionValuesDefaultOffAndReadLikeTheOthers) {
  Settings s;
  LoadSettings(&s, kKey);
  EXPECT_EQ(0, s.MotionEffectsOn);
  EXPECT_EQ(1.0, s.MotionIntensity);
  EXPECT_EQ(2.0, s.MotionWashoutTime);
  EXPECT_EQ(0.2, s.MotionSustainedShare);
  EXPECT_EQ(0, s.MotionLevelHeadOn);
  EXPECT_EQ(1, s.MotionYieldOn);
  EXPECT_EQ(1, s.TouchdownSoundOn);

  s.MotionEffectsOn = 1;
  s.MotionIntensity = 1.5;
  s.MotionTouchdownGain = 0.25;
  SaveSettings(&s, kKey);
  std::string text;
  ASSERT_TRUE(FakeRegistryGet(kKey, "MotionIntensity", &text));
  EXPECT_EQ("1.500000", text);
  Settings back;
  LoadSettings(&back, kKey);
  EXPECT_EQ(1, back.MotionEffectsOn);
  EXPECT_EQ(1.5, back.MotionIntensity);
  EXPECT_EQ(0.25, back.MotionTouchdownGain);

  // Unreadable and non-finite texts keep the defaults.
  FakeRegistrySet(kKey, "MotionIntensity", "1e999");
  FakeRegistrySet(kKey, "MotionWashoutTime", "-1e999");
  FakeRegistrySet(kKey, "MotionGLoadOn", "2x");
  LoadSettings(&back, kKey);
  EXPECT_EQ(1.0, back.MotionIntensity);
  EXPECT_EQ(2.0, back.MotionWashoutTime);
  EXPECT_EQ(2, back.MotionGLoadOn);
}

TEST_F(SettingsTest, HeadTrackingValuesDefaultOffAndReadLikeTheOthers) {
  Settings s;
  LoadSettings(&s, kKey);
  EXPECT_EQ(0, s.HeadTrackerOn);
  EXPECT_EQ(0, s.HeadTrackerAutoCentre);
  EXPECT_EQ(1.0, s.HeadTrackerYawGain);
  EXPECT_EQ(1.0, s.HeadTrackerForeAftGain);
  EXPECT_EQ(0.3, s.HeadTrackerBoxLateral);
  EXPECT_EQ(0.2, s.HeadTrackerBoxVertical);
  EXPECT_EQ(0.3, s.HeadTrackerBoxForeAft);
  s.HeadTrackerOn = 1;
  s.HeadTrackerBoxVertical = 0.15;
  SaveSettings(&s, kKey);
  std::string text;
  ASSERT_TRUE(FakeRegistryGet(kKey, "HeadTrackerBoxVertical", &text));
  EXPECT_EQ("0.150000", text);
  Settings back;
  LoadSettings(&back, kKey);
  EXPECT_EQ(1, back.HeadTrackerOn);
  EXPECT_EQ(0.15, back.HeadTrackerBoxVertical);
  FakeRegistrySet(kKey, "HeadTrackerYawGain", "-1e999");
  FakeRegistrySet(kKey, "HeadTrackerBoxLateral", "1e999");
  LoadSettings(&back, kKey);
  EXPECT_EQ(1.0, back.HeadTrackerYawGain);
  EXPECT_EQ(0.3, back.HeadTrackerBoxLateral);
}

TEST_F(SettingsTest, FailedWritesAreSilent) {
  FakeRegistryFailWrites(1);
  Settings s;
  SetDefaultSettings(&s);
  EXPECT_EQ(0, SaveSettings(&s, kKey));
  EXPECT_EQ(0, FakeRegistryCount());
}

TEST_F(SettingsTest, KeyPathTooLongForTheRequestReadsAndWritesNothing) {
  std::string longKey(400, 'K');
  FakeRegistrySet(longKey.c_str(), "FlyByDuration", "77");
  Settings s;
  LoadSettings(&s, longKey.c_str());
  EXPECT_EQ(10, s.FlyByDuration);
  EXPECT_EQ(0, SaveSettings(&s, longKey.c_str()));
}

TEST_F(SettingsTest, AbsurdDoubleIsNotStoredCutShort) {
  Settings s;
  SetDefaultSettings(&s);
  s.MaxTrackDistance = 1e300;  // "%f" gives over 300 characters
  EXPECT_EQ(27 + kAddedSettingCount, SaveSettings(&s, kKey));
  EXPECT_FALSE(FakeRegistryGet(kKey, "MaxTrackDistance", nullptr));
}

}  // namespace
