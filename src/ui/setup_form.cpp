#include "ui/setup_form.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "math/saturate.h"
#include "settings/settings.h"
#include "ui/angle_text.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_numbers.h"

namespace {

enum EditKind {
  kInt,          // "%d", read as it comes
  kIntAbsolute,  // "%d", read as its absolute value
  kFixed2,       // "%.2f"
  kFixed0,       // "%.0f"
  kRate2,        // "%.2f", limited to 0 ... 2
  kRate1,        // "%.2f", limited to 0 ... 1
  kSpeed,        // "%.2f", raised to 0
  kLatitude,     // padlock point
  kLongitude,
  kAltitude,     // padlock point, "%.0f"
};

struct EditField {
  int id;
  EditKind kind;
  size_t offset;  // in Settings; unused for the padlock point
};

#define SV_FIELD(id, kind, f) {id, kind, offsetof(Settings, f)}

const EditField kEditFields[kSetupEditCount] = {
    SV_FIELD(IDC_FLYBY_DURATION, kInt, FlyByDuration),
    SV_FIELD(IDC_FLYBY_REL_ALTITUDE, kInt, FlyByRelAltitude),
    SV_FIELD(IDC_FLYBY_MIN_DISTANCE, kIntAbsolute, FlyByMinDistance),
    SV_FIELD(IDC_FLYBY_ANGLE, kIntAbsolute, FlyByAngle),
    SV_FIELD(IDC_APPROACH_X, kFixed2, ApproachViewX),
    SV_FIELD(IDC_APPROACH_Z, kFixed2, ApproachViewZ),
    SV_FIELD(IDC_APPROACH_Y, kFixed0, ApproachViewY),
    SV_FIELD(IDC_APPROACH_TRANS_ALT, kFixed0, ApproachTransAlt),
    SV_FIELD(IDC_VIEW_TURB_RATE, kRate2, ViewTurbRate),
    SV_FIELD(IDC_GROUND_TURB_RATE, kRate2, GroundTurbRate),
    SV_FIELD(IDC_BUFFET_TURB_RATE, kRate2, BuffetTurbRate),
    SV_FIELD(IDC_SPOT_TURB_RATE, kRate1, SpotTurbRate),
    SV_FIELD(IDC_RUNNING_SPEED, kSpeed, RunningSpeed),
    SV_FIELD(IDC_MAX_TRACKS, kInt, MaxTracks),
    SV_FIELD(IDC_MAX_TRACK_DISTANCE, kFixed2, MaxTrackDistance),
    {IDC_LOOKAT_LATITUDE, kLatitude, 0},
    {IDC_LOOKAT_LONGITUDE, kLongitude, 0},
    {IDC_LOOKAT_ALTITUDE, kAltitude, 0},
};

// Check boxes and radio buttons; the three placement radios have no flag.
const size_t kNoFlag = static_cast<size_t>(-1);
struct CheckField {
  int id;
  size_t offset;
};

#define SV_FLAG(id, f) {id, offsetof(Settings, f)}

const CheckField kCheckFields[kSetupCheckCount] = {
    {IDC_PLACEMENT_RIGHT, kNoFlag},
    {IDC_PLACEMENT_LEFT, kNoFlag},
    {IDC_PLACEMENT_RANDOM, kNoFlag},
    SV_FLAG(IDC_FLYBY_TRAVELLING, FlyByTravelling),
    SV_FLAG(IDC_VIEW_TURB_ON, ViewTurbOn),
    SV_FLAG(IDC_GROUND_TURB_ON, GroundTurbOn),
    SV_FLAG(IDC_BUFFET_TURB_ON, BuffetTurbOn),
    SV_FLAG(IDC_SMOOTH_VIEW, SmoothView),
    SV_FLAG(IDC_GROUND_TURB_SOUND, GroundTurbSoundOn),
    SV_FLAG(IDC_VIEW_TURB_SOUND, ViewTurbSoundOn),
};

#undef SV_FIELD
#undef SV_FLAG

int* IntAt(Settings* s, size_t offset) { return reinterpret_cast<int*>(reinterpret_cast<char*>(s) + offset); }
const int* IntAt(const Settings& s, size_t offset) {
  return reinterpret_cast<const int*>(reinterpret_cast<const char*>(&s) + offset);
}
double* DoubleAt(Settings* s, size_t offset) {
  return reinterpret_cast<double*>(reinterpret_cast<char*>(s) + offset);
}
const double* DoubleAt(const Settings& s, size_t offset) {
  return reinterpret_cast<const double*>(reinterpret_cast<const char*>(&s) + offset);
}


// |INT_MIN| does not exist: it stays the largest int.
int Absolute(int v) { return v >= 0 ? v : v == -2147483647 - 1 ? 2147483647 : -v; }

void ShowField(const EditField& f, const Settings& s, const GeoPoint& lookAt, char* text) {
  const size_t n = kSetupTextSize;
  switch (f.kind) {
    case kInt:
    case kIntAbsolute: std::snprintf(text, n, "%d", *IntAt(s, f.offset)); break;
    case kFixed0: std::snprintf(text, n, "%.0f", *DoubleAt(s, f.offset)); break;
    case kFixed2:
    case kRate2:
    case kRate1:
    case kSpeed: std::snprintf(text, n, "%.2f", *DoubleAt(s, f.offset)); break;
    case kLatitude: FormatLatitude(lookAt.latitude, text, kSetupTextSize); break;
    case kLongitude: FormatLongitude(lookAt.longitude, text, kSetupTextSize); break;
    case kAltitude: std::snprintf(text, n, "%.0f", lookAt.altitude); break;
  }
}

void ReadField(const EditField& f, const char* text, Settings* s, GeoPoint* lookAt) {
  switch (f.kind) {
    case kInt: *IntAt(s, f.offset) = SaturatingTextToInt(text); break;
    case kIntAbsolute: *IntAt(s, f.offset) = Absolute(SaturatingTextToInt(text)); break;
    case kFixed0:
    case kFixed2: *DoubleAt(s, f.offset) = DialogTextToDouble(text); break;
    case kRate2: *DoubleAt(s, f.offset) = DialogTextToRate(text, 2.0); break;
    case kRate1: *DoubleAt(s, f.offset) = DialogTextToRate(text, 1.0); break;
    case kSpeed: {
      double v = DialogTextToDouble(text);
      *DoubleAt(s, f.offset) = v < 0.0 ? 0.0 : v;
      break;
    }
    case kLatitude: lookAt->latitude = ParseAngle(text); break;
    case kLongitude: lookAt->longitude = ParseAngle(text); break;
    case kAltitude: lookAt->altitude = DialogTextToDouble(text); break;
  }
}

}  // namespace

int SetupEditId(int index) { return index >= 0 && index < kSetupEditCount ? kEditFields[index].id : -1; }
int SetupCheckId(int index) { return index >= 0 && index < kSetupCheckCount ? kCheckFields[index].id : -1; }

int SetupEditIndex(int controlId) {
  for (int i = 0; i < kSetupEditCount; ++i)
    if (kEditFields[i].id == controlId) return i;
  return -1;
}

int SetupCheckIndex(int controlId) {
  for (int i = 0; i < kSetupCheckCount; ++i)
    if (kCheckFields[i].id == controlId) return i;
  return -1;
}

void FillSetupForm(const Settings& s, const GeoPoint& lookAt, SetupForm* form) {
  std::memset(form, 0, sizeof *form);
  for (int i = 0; i < kSetupEditCount; ++i) ShowField(kEditFields[i], s, lookAt, form->text[i]);
  for (int i = 0; i < kSetupCheckCount; ++i) {
    const CheckField& c = kCheckFields[i];
    // Radio i (0, 1, 2) stands for placement i; any other value sets none.
    form->checked[i] = c.offset == kNoFlag ? s.FlyByCameraPlacement == i : *IntAt(s, c.offset) != 0;
  }
}

void ReadSetupForm(const SetupForm& form, Settings* s, GeoPoint* lookAt) {
  for (int i = 0; i < kSetupEditCount; ++i) {
    // At most 127 characters, whatever the caller left in the buffer.
    char text[kSetupTextSize];
    std::memcpy(text, form.text[i], sizeof text);
    text[kSetupTextSize - 1] = 0;
    ReadField(kEditFields[i], text, s, lookAt);
  }
  for (int i = 0; i < kSetupCheckCount; ++i) {
    const CheckField& c = kCheckFields[i];
    if (c.offset != kNoFlag) {
      *IntAt(s, c.offset) = form.checked[i] ? 1 : 0;
    } else if (form.checked[i]) {
      // Tested in order: the last one set wins.
      s->FlyByCameraPlacement = i;
    }
  }
}
