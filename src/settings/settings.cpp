#include "settings/settings.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/platform_registry.h"
#include "math/saturate.h"

const char kSettingsKeyPath[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Sightvantage";

namespace {

enum FieldKind { kIntField, kDoubleField };

struct PersistedField {
  const char* name;
  FieldKind kind;
  size_t offset;
};

#define SV_INT(f) {#f, kIntField, offsetof(Settings, f)}
#define SV_DOUBLE(f) {#f, kDoubleField, offsetof(Settings, f)}

// Reading order.
const PersistedField kPersisted[kStoredSettingCount] = {
    SV_INT(FlyByActive),         SV_INT(FlyByDuration),       SV_INT(FlyByRelAltitude),
    SV_INT(FlyByMinDistance),    SV_INT(FlyByCameraPlacement), SV_INT(FlyByTravelling),
    SV_INT(ApproachActive),      SV_DOUBLE(ApproachViewX),    SV_DOUBLE(ApproachViewZ),
    SV_DOUBLE(ApproachViewY),    SV_DOUBLE(ApproachTransAlt), SV_INT(InternalViewActive),
    SV_INT(EnableWheelZoom),     SV_INT(UseMouseInSpot),      SV_INT(SmoothView),
    SV_DOUBLE(ViewTurbRate),     SV_DOUBLE(GroundTurbRate),   SV_DOUBLE(BuffetTurbRate),
    SV_DOUBLE(SpotTurbRate),     SV_DOUBLE(RunningSpeed),     SV_INT(ViewTurbOn),
    SV_INT(GroundTurbOn),        SV_INT(BuffetTurbOn),        SV_INT(SoundOn),
    SV_INT(MaxTracks),           SV_DOUBLE(MaxTrackDistance), SV_INT(GroundTurbSoundOn),
    SV_INT(ViewTurbSoundOn),
    // Added after the 28: read and written in this order after them.
    SV_INT(MotionEffectsOn),     SV_DOUBLE(MotionIntensity),  SV_INT(MotionGLoadOn),
    SV_DOUBLE(MotionGLoadGain),  SV_DOUBLE(MotionWashoutTime), SV_DOUBLE(MotionSustainedShare),
    SV_INT(MotionTurnLookOn),    SV_DOUBLE(MotionTurnLookGain), SV_INT(MotionTaxiLookOn),
    SV_DOUBLE(MotionTaxiLookGain), SV_INT(MotionLevelHeadOn), SV_DOUBLE(MotionLevelHeadGain),
    SV_INT(MotionTouchdownOn),   SV_DOUBLE(MotionTouchdownGain), SV_INT(MotionYieldOn),
    SV_INT(TouchdownSoundOn),
    SV_INT(HeadTrackerOn),       SV_DOUBLE(HeadTrackerYawGain), SV_DOUBLE(HeadTrackerPitchGain),
    SV_DOUBLE(HeadTrackerRollGain), SV_DOUBLE(HeadTrackerLateralGain), SV_DOUBLE(HeadTrackerVerticalGain),
    SV_DOUBLE(HeadTrackerForeAftGain), SV_DOUBLE(HeadTrackerBoxLateral), SV_DOUBLE(HeadTrackerBoxVertical),
    SV_DOUBLE(HeadTrackerBoxForeAft), SV_INT(HeadTrackerAutoCentre),
};

#undef SV_INT
#undef SV_DOUBLE

// Writing takes RunningSpeed before SpotTurbRate; otherwise the reading order.
int WriteIndexToReadIndex(int writeIndex) {
  if (writeIndex == 18) return 19;
  if (writeIndex == 19) return 18;
  return writeIndex;
}

// Fills a request; 0 when a text does not fit (nothing is then read or written).
int PrepareRequest(RegistryRequest* r, const char* keyPath, const char* name) {
  std::memset(r, 0, sizeof *r);
  r->rootKey = kRegistryLocalMachine;
  int a = std::snprintf(r->keyPath, sizeof r->keyPath, "%s", keyPath);
  int b = std::snprintf(r->valueName, sizeof r->valueName, "%s", name);
  return a >= 0 && a < kRegistryTextSize && b >= 0 && b < kRegistryTextSize;
}

}  // namespace

void SetDefaultSettings(Settings* s) {
  std::memset(s, 0, sizeof *s);
  s->FlyByActive = 1;
  s->FlyByDuration = 10;
  s->FlyByRelAltitude = 0;
  s->FlyByMinDistance = 50;
  s->FlyByCameraPlacement = 0;
  s->FlyByTravelling = 0;
  s->ApproachActive = 0;
  s->ApproachViewX = 25.0;
  s->ApproachViewZ = 0.0;
  s->ApproachViewY = 10.0;
  s->ApproachTransAlt = 200.0;
  s->InternalViewActive = 0;
  s->EnableWheelZoom = 1;
  s->UseMouseInSpot = 0;
  s->SmoothView = 1;
  s->ViewTurbRate = 0.6;
  s->GroundTurbRate = 0.6;
  s->BuffetTurbRate = 0.6;
  s->SpotTurbRate = 0.25;
  s->RunningSpeed = 5.0;
  s->ViewTurbOn = 1;
  s->GroundTurbOn = 1;
  s->BuffetTurbOn = 1;
  s->SoundOn = 1;
  s->MaxTracks = 50;
  s->MaxTrackDistance = 15.0;
  s->GroundTurbSoundOn = 0;
  s->ViewTurbSoundOn = 0;
  s->MotionEffectsOn = 0;
  s->MotionIntensity = 1.0;
  s->MotionGLoadOn = 1;
  s->MotionGLoadGain = 1.0;
  s->MotionWashoutTime = 2.0;
  s->MotionSustainedShare = 0.2;
  s->MotionTurnLookOn = 1;
  s->MotionTurnLookGain = 1.0;
  s->MotionTaxiLookOn = 1;
  s->MotionTaxiLookGain = 1.0;
  s->MotionLevelHeadOn = 0;
  s->MotionLevelHeadGain = 1.0;
  s->MotionTouchdownOn = 1;
  s->MotionTouchdownGain = 1.0;
  s->MotionYieldOn = 1;
  s->TouchdownSoundOn = 1;
  s->HeadTrackerOn = 0;
  s->HeadTrackerYawGain = 1.0;
  s->HeadTrackerPitchGain = 1.0;
  s->HeadTrackerRollGain = 1.0;
  s->HeadTrackerLateralGain = 1.0;
  s->HeadTrackerVerticalGain = 1.0;
  s->HeadTrackerForeAftGain = 1.0;
  s->HeadTrackerBoxLateral = 0.3;
  s->HeadTrackerBoxVertical = 0.2;
  s->HeadTrackerBoxForeAft = 0.3;
  s->HeadTrackerAutoCentre = 0;
  s->FlyByAngle = 15;
  s->ExternalPilotView = 0;
  s->TrafficTrackView = 0;
  s->TrafficLock = 0;
  s->LookAtView = 0;
}

void LoadSettings(Settings* s, const char* keyPath) {
  SetDefaultSettings(s);
  char* base = reinterpret_cast<char*>(s);
  for (const PersistedField& f : kPersisted) {
    RegistryRequest request;
    if (!PrepareRequest(&request, keyPath, f.name) || !RegistryRead(&request)) continue;
    if (f.kind == kIntField) {
      int v = SaturatingTextToInt(request.text);
      std::memcpy(base + f.offset, &v, sizeof v);
    } else {
      // 1e999, inf or nan would be written back by "%f" as a text that
      // reads as 0 at the next start: the default stays instead.
      double v = std::atof(request.text);
      if (std::isfinite(v)) std::memcpy(base + f.offset, &v, sizeof v);
    }
  }
}

int SaveSettings(const Settings* s, const char* keyPath) {
  const char* base = reinterpret_cast<const char*>(s);
  int stored = 0;
  for (int i = 0; i < kStoredSettingCount; ++i) {
    const PersistedField& f = kPersisted[WriteIndexToReadIndex(i)];
    RegistryRequest request;
    if (!PrepareRequest(&request, keyPath, f.name)) continue;
    int n;
    if (f.kind == kIntField) {
      int v;
      std::memcpy(&v, base + f.offset, sizeof v);
      n = std::snprintf(request.text, sizeof request.text, "%d", v);
    } else {
      double v;
      std::memcpy(&v, base + f.offset, sizeof v);
      n = std::snprintf(request.text, sizeof request.text, "%f", v);
    }
    // A value too long for the request (an absurd double) is not stored cut short.
    if (n < 0 || n >= kRegistryTextSize) continue;
    stored += RegistryWrite(&request);
  }
  return stored;
}

const char* PersistedSettingName(int readIndex) {
  return readIndex >= 0 && readIndex < kStoredSettingCount ? kPersisted[readIndex].name : nullptr;
}

const char* SavedSettingName(int writeIndex) {
  return writeIndex >= 0 && writeIndex < kStoredSettingCount ? kPersisted[WriteIndexToReadIndex(writeIndex)].name
                                                                : nullptr;
}
