// The user's settings: 28 values kept in the registry, then the motion
// effects' 16 and head tracking's 11 after them (extending the 28, never
// changing them), and five that are not kept.
#pragma once

struct Settings {
  int FlyByActive;
  int FlyByDuration;
  int FlyByRelAltitude;
  int FlyByMinDistance;
  int FlyByCameraPlacement;
  int FlyByTravelling;
  int ApproachActive;
  double ApproachViewX;
  double ApproachViewZ;
  double ApproachViewY;
  double ApproachTransAlt;
  int InternalViewActive;
  int EnableWheelZoom;
  int UseMouseInSpot;
  int SmoothView;
  double ViewTurbRate;
  double GroundTurbRate;
  double BuffetTurbRate;
  double SpotTurbRate;
  double RunningSpeed;
  int ViewTurbOn;
  int GroundTurbOn;
  int BuffetTurbOn;
  int SoundOn;
  int MaxTracks;
  double MaxTrackDistance;
  int GroundTurbSoundOn;
  int ViewTurbSoundOn;

  // Kept after the 28, in this order; the master switch is off by default.
  int MotionEffectsOn;
  double MotionIntensity;  // 0..2: 0 to 200 %
  int MotionGLoadOn;
  double MotionGLoadGain;
  double MotionWashoutTime;     // s
  double MotionSustainedShare;  // of a sustained load that stays felt
  int MotionTurnLookOn;
  double MotionTurnLookGain;
  int MotionTaxiLookOn;
  double MotionTaxiLookGain;
  int MotionLevelHeadOn;
  double MotionLevelHeadGain;
  int MotionTouchdownOn;
  double MotionTouchdownGain;
  int MotionYieldOn;
  int TouchdownSoundOn;

  // Head tracking, kept after the motion effects' values in this order;
  // off by default.
  int HeadTrackerOn;
  double HeadTrackerYawGain;  // 0..4 each
  double HeadTrackerPitchGain;
  double HeadTrackerRollGain;
  double HeadTrackerLateralGain;
  double HeadTrackerVerticalGain;
  double HeadTrackerForeAftGain;
  double HeadTrackerBoxLateral;  // m each side of the seat's eye (0..1)
  double HeadTrackerBoxVertical;
  double HeadTrackerBoxForeAft;
  int HeadTrackerAutoCentre;

  // Not persisted: back at their defaults at every load.
  int FlyByAngle;
  int ExternalPilotView;
  int TrafficTrackView;
  int TrafficLock;
  int LookAtView;
};

// Where the settings live under HKEY_LOCAL_MACHINE.
extern const char kSettingsKeyPath[];
// The 28 values first, then the added ones: kStoredSettingCount in all.
enum { kPersistedSettingCount = 28, kAddedSettingCount = 27, kStoredSettingCount = 55 };

// A flag's toggle: v becomes 1 - v. Computed unsigned, because a flag read
// from the registry can hold any int (1 - INT_MIN would overflow).
inline void ToggleFlag(int* v) { *v = static_cast<int>(1u - static_cast<unsigned>(*v)); }

void SetDefaultSettings(Settings* s);
// Clears, sets defaults, then overrides each value the registry holds.
void LoadSettings(Settings* s, const char* keyPath);
// Writes all kStoredSettingCount values; returns how many were stored.
int SaveSettings(const Settings* s, const char* keyPath);

// Persisted value names in reading and in writing order (for tests and tools).
const char* PersistedSettingName(int readIndex);
const char* SavedSettingName(int writeIndex);
