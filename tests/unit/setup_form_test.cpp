/*
 * Checks the round trip between the stored settings and the setup dialog's edits and check boxes,
 * with no window involved. FillSetupForm writes the settings and the look-at point into the form's
 * text and check arrays, a test changes an entry as a user would, and ReadSetupForm parses the
 * form back into the same objects. The form has to be filled before it is read, so that fields a
 * test leaves alone go back as they were shown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fake/fake_platform.h"
#include "math/units.h"
#include "settings/settings.h"
#include "ui/dialog_ids.h"
#include "ui/setup_form.h"

namespace {

// The degree sign as one byte. It is a literal of its own because a hex escape takes in the hex
// digits that follow: "\xB030" would not end after B0.
#define DEG "\xB0"

// Latitude and longitude in lookAt are radians. GoogleTest builds a new fixture for each test, so
// settings changed by one test do not reach the next.
struct SetupFormTest : ::testing::Test {
  Settings s;
  GeoPoint lookAt = {0.0, 0.0, 0.0};
  SetupForm form;
  void SetUp() override { SetDefaultSettings(&s); }

  // Fills the whole form again, so entries changed by hand before the call are lost. Afterwards
  // the form is ready for ReadSetupForm.
  std::string Shown(int id) {
    FillSetupForm(s, lookAt, &form);
    return form.text[SetupEditIndex(id)];
  }
  // Opens the form, types text into one edit and presses OK.
  void TypeAndOk(int id, const char* text) {
    FillSetupForm(s, lookAt, &form);
    // The "%s" keeps a percent sign in the text from being taken as a format. Longer text would be
    // cut to fit with its terminator.
    std::snprintf(form.text[SetupEditIndex(id)], kSetupTextSize, "%s", text);
    ReadSetupForm(form, &s, &lookAt);
  }
  // Counts only if ReadSetupForm comes next, as another fill overwrites it.
  void SetChecked(int id, int on) { form.checked[SetupCheckIndex(id)] = on; }
};

TEST_F(SetupFormTest, EveryEditAndCheckHasItsPlace) {
  // Going from place to id and back must give the same place, which also proves that no two places
  // share an id.
  for (int i = 0; i < kSetupEditCount; ++i) EXPECT_EQ(i, SetupEditIndex(SetupEditId(i)));
  for (int i = 0; i < kSetupCheckCount; ++i) EXPECT_EQ(i, SetupCheckIndex(SetupCheckId(i)));
  // An id of the other kind gives -1, and so does a place past the end. The fixture's helpers use
  // the index unchecked, so they must be given an id of the right kind.
  EXPECT_EQ(-1, SetupEditIndex(IDC_FLYBY_TRAVELLING));
  EXPECT_EQ(-1, SetupCheckIndex(IDC_FLYBY_DURATION));
  EXPECT_EQ(-1, SetupEditId(kSetupEditCount));
}

TEST_F(SetupFormTest, ShowsEachFieldWithItsFormat) {
  s.FlyByRelAltitude = -40;
  s.ApproachViewY = 10.6;
  s.ViewTurbRate = 0.6;
  // 190 degrees east is shown as 190 - 360 = -170, so W170. Half a degree south becomes S0 and
  // 30.00 minutes, and the altitude loses its fraction.
  lookAt = {-0.5 * kDegToRad, 190.0 * kDegToRad, 1234.5};
  FillSetupForm(s, lookAt, &form);
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {IDC_FLYBY_DURATION, "10"},        {IDC_FLYBY_REL_ALTITUDE, "-40"},     {IDC_FLYBY_MIN_DISTANCE, "50"},
      {IDC_FLYBY_ANGLE, "15"},           {IDC_APPROACH_X, "25.00"},           {IDC_APPROACH_Z, "0.00"},
      {IDC_APPROACH_Y, "11"},            {IDC_APPROACH_TRANS_ALT, "200"},     {IDC_VIEW_TURB_RATE, "0.60"},
      {IDC_SPOT_TURB_RATE, "0.25"},      {IDC_RUNNING_SPEED, "5.00"},         {IDC_MAX_TRACKS, "50"},
      {IDC_MAX_TRACK_DISTANCE, "15.00"}, {IDC_LOOKAT_LATITUDE, "S0" DEG "30.00'"},
      {IDC_LOOKAT_LONGITUDE, "W170" DEG "0.00'"}, {IDC_LOOKAT_ALTITUDE, "1234"},
  };
  // The std::string makes this compare the characters, not two pointers.
  for (const Case& c : cases) EXPECT_EQ(std::string(c.text), form.text[SetupEditIndex(c.id)]) << c.id;
  // Defaults: right side, no travelling, the three effects on, smooth views, no sounds.
  const int on[] = {IDC_PLACEMENT_RIGHT, IDC_VIEW_TURB_ON, IDC_GROUND_TURB_ON, IDC_BUFFET_TURB_ON, IDC_SMOOTH_VIEW};
  // Starts at zero, so a box missing from the list above must be off.
  int expected[kSetupCheckCount] = {};
  for (int id : on) expected[SetupCheckIndex(id)] = 1;
  for (int i = 0; i < kSetupCheckCount; ++i) EXPECT_EQ(expected[i], form.checked[i]) << SetupCheckId(i);
}

TEST_F(SetupFormTest, OkWithoutChangesKeepsEverything) {
  // These three differ from the defaults, so a read that merely restored defaults would fail.
  s.FlyByCameraPlacement = 2;
  s.GroundTurbSoundOn = 1;
  s.SmoothView = 0;
  lookAt = {-0.5 * kDegToRad, 12.25 * kDegToRad, 300.0};
  Settings before = s;
  FillSetupForm(s, lookAt, &form);
  ReadSetupForm(form, &s, &lookAt);
  // Comparing the bytes covers the whole struct, so a field that the round trip alters is noticed
  // without being named here.
  EXPECT_EQ(0, std::memcmp(&before, &s, sizeof s));
  EXPECT_NEAR(-0.5 * kDegToRad, lookAt.latitude, 1e-15);
  // 12.25 degrees is 12 degrees 15.00 minutes, which two decimals hold exactly. The tolerance only
  // allows for the conversion to and from radians.
  EXPECT_NEAR(12.25 * kDegToRad, lookAt.longitude, 1e-15);
  EXPECT_EQ(300.0, lookAt.altitude);
}

TEST_F(SetupFormTest, RatesAreLimitedAndDistancesMadePositive) {
  struct Case {
    int id;
    const char* text;
    double stored;
  } rates[] = {
      {IDC_VIEW_TURB_RATE, "3", 2.0},     {IDC_VIEW_TURB_RATE, "-1", 0.0},    {IDC_VIEW_TURB_RATE, "abc", 0.0},
      {IDC_VIEW_TURB_RATE, "1.25", 1.25}, {IDC_GROUND_TURB_RATE, "2.5", 2.0}, {IDC_BUFFET_TURB_RATE, "-0.1", 0.0},
      {IDC_SPOT_TURB_RATE, "1.5", 1.0},   {IDC_SPOT_TURB_RATE, "0.5", 0.5},   {IDC_VIEW_TURB_RATE, "nan", 0.0},
      {IDC_RUNNING_SPEED, "-3", 0.0},     {IDC_RUNNING_SPEED, "12.5", 12.5},
      // Beyond the limit is the limit, however far; below 0 and not a number give 0.
      {IDC_VIEW_TURB_RATE, "1e999", 2.0}, {IDC_GROUND_TURB_RATE, "inf", 2.0}, {IDC_BUFFET_TURB_RATE, "1e999", 2.0},
      {IDC_SPOT_TURB_RATE, "1e999", 1.0}, {IDC_VIEW_TURB_RATE, "-1e999", 0.0}, {IDC_SPOT_TURB_RATE, "-inf", 0.0},
      {IDC_GROUND_TURB_RATE, "nan", 0.0}, {IDC_RUNNING_SPEED, "1e999", 0.0},
  };
  // The running speed has a lower limit but no upper one, so an infinite entry has no limit to
  // fall back on and gives 0, where a rate gives its maximum.
  for (const Case& c : rates) {
    TypeAndOk(c.id, c.text);
    double stored = c.id == IDC_VIEW_TURB_RATE     ? s.ViewTurbRate
                    : c.id == IDC_GROUND_TURB_RATE ? s.GroundTurbRate
                    : c.id == IDC_BUFFET_TURB_RATE ? s.BuffetTurbRate
                    : c.id == IDC_SPOT_TURB_RATE   ? s.SpotTurbRate
                                                   : s.RunningSpeed;
    EXPECT_EQ(c.stored, stored) << c.id << " " << c.text;
  }
  TypeAndOk(IDC_FLYBY_MIN_DISTANCE, "-50");
  EXPECT_EQ(50, s.FlyByMinDistance);
  // Parsing stops at the x, and -20 then loses its sign.
  TypeAndOk(IDC_FLYBY_ANGLE, "-20x");
  EXPECT_EQ(20, s.FlyByAngle);
  // The one int without a positive counterpart stays the largest int.
  TypeAndOk(IDC_FLYBY_ANGLE, "-2147483648");
  EXPECT_EQ(2147483647, s.FlyByAngle);
}

TEST_F(SetupFormTest, OtherFieldsAreTakenAsTheyCome) {
  // Unlike the distances above, the relative altitude keeps its sign.
  TypeAndOk(IDC_FLYBY_REL_ALTITUDE, "-40ft");
  EXPECT_EQ(-40, s.FlyByRelAltitude);
  TypeAndOk(IDC_MAX_TRACKS, "abc");
  EXPECT_EQ(0, s.MaxTracks);
  TypeAndOk(IDC_APPROACH_Z, "-12.345");
  EXPECT_EQ(-12.345, s.ApproachViewZ);
  TypeAndOk(IDC_APPROACH_X, "inf");
  // Infinity is not stored: the field becomes 0.
  EXPECT_EQ(0.0, s.ApproachViewX);
  TypeAndOk(IDC_LOOKAT_ALTITUDE, "  850.5");
  EXPECT_EQ(850.5, lookAt.altitude);
  TypeAndOk(IDC_LOOKAT_LATITUDE, "S 33" DEG "52.00'");
  // The space after the S is accepted. 33 degrees 52 minutes is 33.8667 degrees, negative for
  // south.
  EXPECT_NEAR(-(33.0 + 52.0 / 60.0) * kDegToRad, lookAt.latitude, 1e-15);
}

TEST_F(SetupFormTest, OnlyTheFirst127CharactersAreRead) {
  FillSetupForm(s, lookAt, &form);
  char* text = form.text[SetupEditIndex(IDC_FLYBY_DURATION)];
  std::memset(text, '0', kSetupTextSize);  // no terminator at all
  // The 128th byte is still '0'. If it were read too, the result would be 70 instead of 7.
  text[kSetupTextSize - 2] = '7';          // the 127th character
  ReadSetupForm(form, &s, &lookAt);
  EXPECT_EQ(7, s.FlyByDuration);
}

TEST_F(SetupFormTest, TheLastSetRadioWinsAndNoneKeepsThePlacement) {
  // The radios are weighed in the order right, left, random, giving 0, 1 and 2. Right and random
  // both set therefore give 2, and with none set the value from before stays.
  struct Case {
    int right, left, random, before, after;
  } cases[] = {
      {1, 0, 0, 2, 0}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 2}, {1, 1, 0, 2, 1}, {1, 0, 1, 0, 2}, {0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    s.FlyByCameraPlacement = c.before;
    // Filling sets the radio that belongs to the old placement, so all three are then overwritten
    // to leave only the case's own choice.
    FillSetupForm(s, lookAt, &form);
    SetChecked(IDC_PLACEMENT_RIGHT, c.right);
    SetChecked(IDC_PLACEMENT_LEFT, c.left);
    SetChecked(IDC_PLACEMENT_RANDOM, c.random);
    ReadSetupForm(form, &s, &lookAt);
    EXPECT_EQ(c.after, s.FlyByCameraPlacement) << c.right << c.left << c.random;
  }
  // A placement the radios do not know sets none of them.
  s.FlyByCameraPlacement = 7;
  FillSetupForm(s, lookAt, &form);
  EXPECT_EQ(0, form.checked[SetupCheckIndex(IDC_PLACEMENT_RIGHT)] + form.checked[SetupCheckIndex(IDC_PLACEMENT_LEFT)] +
                   form.checked[SetupCheckIndex(IDC_PLACEMENT_RANDOM)]);
  // With no radio set, OK leaves the unknown 7 in place instead of replacing it.
  ReadSetupForm(form, &s, &lookAt);
  EXPECT_EQ(7, s.FlyByCameraPlacement);
}

TEST_F(SetupFormTest, CheckBoxesStoreOneOrZero) {
  s.FlyByTravelling = 5;  // whatever the registry held
  FillSetupForm(s, lookAt, &form);
  // The 5 is already shown as 1, and OK then stores that 1.
  EXPECT_EQ(1, form.checked[SetupCheckIndex(IDC_FLYBY_TRAVELLING)]);
  SetChecked(IDC_VIEW_TURB_ON, 0);
  SetChecked(IDC_VIEW_TURB_SOUND, 1);
  ReadSetupForm(form, &s, &lookAt);
  EXPECT_EQ(1, s.FlyByTravelling);
  EXPECT_EQ(0, s.ViewTurbOn);
  EXPECT_EQ(1, s.ViewTurbSoundOn);
  EXPECT_EQ(0, s.GroundTurbSoundOn);
}

TEST_F(SetupFormTest, ARegistryRateIsLimitedOnlyByOk) {
  FakeReset();
  FakeRegistrySet(kSettingsKeyPath, "ViewTurbRate", "5");
  LoadSettings(&s, kSettingsKeyPath);
  EXPECT_EQ("5.00", Shown(IDC_VIEW_TURB_RATE));
  // Showing the rate must not change it. The limit of 2 is applied by the read below, from the
  // form that Shown has filled.
  EXPECT_EQ(5.0, s.ViewTurbRate);
  ReadSetupForm(form, &s, &lookAt);
  EXPECT_EQ(2.0, s.ViewTurbRate);
}

TEST_F(SetupFormTest, MinutesRoundedUpToSixtyReadBackAsTheNextDegree) {
  // 59.996 minutes rounds to 60.00 at two decimals, with no carry into the degrees. Read back, 45
  // + 60 / 60 gives 46.
  lookAt.latitude = (45.0 + 59.996 / 60.0) * kDegToRad;
  EXPECT_EQ("N45" DEG "60.00'", Shown(IDC_LOOKAT_LATITUDE));
  ReadSetupForm(form, &s, &lookAt);
  EXPECT_NEAR(46.0 * kDegToRad, lookAt.latitude, 1e-15);
}

}  // namespace
