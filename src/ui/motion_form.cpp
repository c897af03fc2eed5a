#include "ui/motion_form.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "math/clamp.h"
#include "settings/settings.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_numbers.h"

namespace {

struct EditField {
  int id;
  size_t offset;  // a double of Settings
  double low, high;
  double shownScale;  // the intensity is shown in per cent
  const char* format;
};

#define SV_EDIT(id, f, lo, hi, scale, fmt) {id, offsetof(Settings, f), lo, hi, scale, fmt}

const EditField kEdits[kMotionEditCount] = {
    SV_EDIT(IDC_MOTION_INTENSITY, MotionIntensity, 0.0, 2.0, 100.0, "%.0f"),
    SV_EDIT(IDC_MOTION_GLOAD_GAIN, MotionGLoadGain, 0.0, 2.0, 1.0, "%.2f"),
    SV_EDIT(IDC_MOTION_TURN_GAIN, MotionTurnLookGain, 0.0, 2.0, 1.0, "%.2f"),
    SV_EDIT(IDC_MOTION_TAXI_GAIN, MotionTaxiLookGain, 0.0, 2.0, 1.0, "%.2f"),
    SV_EDIT(IDC_MOTION_LEVEL_GAIN, MotionLevelHeadGain, 0.0, 2.0, 1.0, "%.2f"),
    SV_EDIT(IDC_MOTION_TOUCHDOWN_GAIN, MotionTouchdownGain, 0.0, 2.0, 1.0, "%.2f"),
    SV_EDIT(IDC_MOTION_WASHOUT, MotionWashoutTime, 0.1, 10.0, 1.0, "%.2f"),
    SV_EDIT(IDC_MOTION_SHARE, MotionSustainedShare, 0.0, 1.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_YAW_GAIN, HeadTrackerYawGain, 0.0, 4.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_PITCH_GAIN, HeadTrackerPitchGain, 0.0, 4.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_ROLL_GAIN, HeadTrackerRollGain, 0.0, 4.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_LATERAL_GAIN, HeadTrackerLateralGain, 0.0, 4.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_VERTICAL_GAIN, HeadTrackerVerticalGain, 0.0, 4.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_FOREAFT_GAIN, HeadTrackerForeAftGain, 0.0, 4.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_BOX_LATERAL, HeadTrackerBoxLateral, 0.0, 1.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_BOX_VERTICAL, HeadTrackerBoxVertical, 0.0, 1.0, 1.0, "%.2f"),
    SV_EDIT(IDC_TRACKER_BOX_FOREAFT, HeadTrackerBoxForeAft, 0.0, 1.0, 1.0, "%.2f"),
};

#undef SV_EDIT

struct CheckField {
  int id;
  size_t offset;  // an int flag of Settings
};

const CheckField kChecks[kMotionCheckCount] = {
    {IDC_MOTION_ON, offsetof(Settings, MotionEffectsOn)},
    {IDC_MOTION_GLOAD_ON, offsetof(Settings, MotionGLoadOn)},
    {IDC_MOTION_TURN_ON, offsetof(Settings, MotionTurnLookOn)},
    {IDC_MOTION_TAXI_ON, offsetof(Settings, MotionTaxiLookOn)},
    {IDC_MOTION_LEVEL_ON, offsetof(Settings, MotionLevelHeadOn)},
    {IDC_MOTION_TOUCHDOWN_ON, offsetof(Settings, MotionTouchdownOn)},
    {IDC_MOTION_YIELD, offsetof(Settings, MotionYieldOn)},
    {IDC_MOTION_THUMP_SOUND, offsetof(Settings, TouchdownSoundOn)},
    {IDC_TRACKER_ON, offsetof(Settings, HeadTrackerOn)},
    {IDC_TRACKER_AUTOCENTRE, offsetof(Settings, HeadTrackerAutoCentre)},
};

double* DoubleAt(Settings* s, size_t offset) {
  return reinterpret_cast<double*>(reinterpret_cast<char*>(s) + offset);
}
const double* DoubleAt(const Settings& s, size_t offset) {
  return reinterpret_cast<const double*>(reinterpret_cast<const char*>(&s) + offset);
}
int* IntAt(Settings* s, size_t offset) { return reinterpret_cast<int*>(reinterpret_cast<char*>(s) + offset); }
const int* IntAt(const Settings& s, size_t offset) {
  return reinterpret_cast<const int*>(reinterpret_cast<const char*>(&s) + offset);
}

}  // namespace

int MotionEditId(int index) { return index >= 0 && index < kMotionEditCount ? kEdits[index].id : -1; }
int MotionCheckId(int index) { return index >= 0 && index < kMotionCheckCount ? kChecks[index].id : -1; }

void FillMotionForm(const Settings& s, MotionForm* form) {
  std::memset(form, 0, sizeof *form);
  for (int i = 0; i < kMotionEditCount; ++i)
    std::snprintf(form->text[i], kMotionTextSize, kEdits[i].format, *DoubleAt(s, kEdits[i].offset) * kEdits[i].shownScale);
  for (int i = 0; i < kMotionCheckCount; ++i) form->checked[i] = *IntAt(s, kChecks[i].offset) != 0;
}

void ReadMotionForm(const MotionForm& form, Settings* s) {
  for (int i = 0; i < kMotionEditCount; ++i) {
    const EditField& f = kEdits[i];
    char text[kMotionTextSize];
    std::snprintf(text, sizeof text, "%s", form.text[i]);
    const double shown = DialogTextToRate(text, f.high * f.shownScale);
    *DoubleAt(s, f.offset) = ClampRange(shown / f.shownScale, f.low, f.high);
  }
  for (int i = 0; i < kMotionCheckCount; ++i) *IntAt(s, kChecks[i].offset) = form.checked[i] ? 1 : 0;
}
