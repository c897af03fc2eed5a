// The user's settings: 28 values kept in the registry, then the motion
// effects' 16 and head tracking's 11 after them (extending the 28, never
// changing them), and five that are not kept. SetDefaultSettings
// (settings.cpp) holds the defaults named below.
#pragma once

// Each field: meaning; unit; default; range. Ints read from the registry
// are taken as they come (saturated to int) and doubles when finite, so a
// range below is what the dialog, the menu and the commands keep, and what
// the code does with anything else is said where it matters. Flags hold 0
// or 1 when the module set them. The registry's value names are the field
// names, which stored settings rely on: a name that reads oddly keeps it.
struct Settings {
  // ---- Fly-by camera ----
  int FlyByActive;           // fly-by camera on (menu, ToggleFlyBy); flag; 1; turning it on turns ApproachActive off
  int FlyByDuration;         // time between two camera placements; s; 10; any int
  int FlyByRelAltitude;      // camera height relative to the aircraft; ft; 0; any int
  int FlyByMinDistance;      // closest pass of the aircraft by the camera; ft; 50; the dialog keeps its absolute value
  int FlyByCameraPlacement;  // side of the camera: 0 always right, 1 always left, 2 random; 0; another value keeps
                             // the side the camera had
  int FlyByTravelling;       // camera on the flight path, sliding aside as the aircraft comes; flag; 0

  // ---- Approach view ----
  int ApproachActive;        // approach view on (menu, ToggleApproachView); flag; 0; turning it on turns FlyByActive off
  double ApproachViewX;      // approach camera's lateral offset from the approach point; ft; 25.0; any finite number
  double ApproachViewZ;      // its longitudinal offset, along the runway; ft; 0.0; any finite number
  double ApproachViewY;      // its height above the ground; ft; 10.0; any finite number
  double ApproachTransAlt;   // height above ground at or below which the approach camera takes over from the
                             // fly-by; ft; 200.0; any finite number

  // ---- Internal view, mouse and presets ----
  int InternalViewActive;    // internal view functions on: the module drives the cockpit eye (menu
                             // "Internal pilot view", ToggleInternalView); flag; 0
  int EnableWheelZoom;       // the wheel zooms the virtual cockpit; flag; 1
  int UseMouseInSpot;        // mouse look and wheel zoom in the spot view too; flag; 0
  int SmoothView;            // recalled cockpit presets are reached smoothly, not jumped to; flag; 1

  // ---- Head effects' rates (0: none; larger: stronger) and the walker's run ----
  double ViewTurbRate;       // HEAD LATENCY rate, not a turbulence: larger lags more; none; 0.6; dialog 0 to 2
  double GroundTurbRate;     // ground turbulence rate, also the overspeed shake's; none; 0.6; dialog 0 to 2
  double BuffetTurbRate;     // buffeting rate; none; 0.6; dialog 0 to 2
  double SpotTurbRate;       // spot view camera's sway rate; none; 0.25; dialog 0 to 1
  double RunningSpeed;       // walking pilot's speed with Shift; m/s; 5.0; the dialog raises a negative one to 0,
                             // 0 means 5, the walker caps it at 1000

  // ---- Head effects' switches (each rate counts only while its switch is on) ----
  int ViewTurbOn;            // HEAD LATENCY on (ToggleHeadLatency); flag; 1
  int GroundTurbOn;          // ground and overspeed turbulence on, and the spot view's sway
                             // (ToggleGroundTurbulence); flag; 1
  int BuffetTurbOn;          // buffeting on (ToggleBuffeting); flag; 1
  int SoundOn;               // effect sounds audible (menu "Sound on"); flag; 1

  // ---- Traffic track view ----
  int MaxTracks;             // how many of the nearest aircraft NextTraffic steps through; aircraft; 50; any int
  double MaxTrackDistance;   // aircraft farther away are not tracked; nm; 15.0; any finite number

  // ---- Effect sounds' options ----
  int GroundTurbSoundOn;     // the ground rumble on the take-off roll; flag; 0
  int ViewTurbSoundOn;       // the HEAD LATENCY sounds: screeches at high or negative g, knocks in rough air; flag; 0

  // ---- Motion effects: kept after the 28, in this order ----
  // Gains scale one effect (0: none, 1: as tuned); each effect counts only
  // while MotionEffectsOn, its own switch and the internal view are on.
  int MotionEffectsOn;          // the motion effects' master switch (ToggleMotionEffects); flag; 0
  double MotionIntensity;       // scales every effect at once; none; 1.0; dialog 0 to 2 (0 to 200 %)
  int MotionGLoadOn;            // the head pushed by the g-load; flag; 1
  double MotionGLoadGain;       // its gain; none; 1.0; dialog 0 to 2
  double MotionWashoutTime;     // time in which a sustained load's push mostly fades; s; 2.0
  double MotionSustainedShare;  // share of a sustained load's push that stays felt; none; 0.2
  int MotionTurnLookOn;         // look into turns; flag; 1
  double MotionTurnLookGain;    // its gain; none; 1.0; dialog 0 to 2
  int MotionTaxiLookOn;         // look ahead into taxi turns; flag; 1
  double MotionTaxiLookGain;    // its gain; none; 1.0; dialog 0 to 2
  int MotionLevelHeadOn;        // keep the head level in a bank; flag; 0
  double MotionLevelHeadGain;   // its gain; none; 1.0; dialog 0 to 2
  int MotionTouchdownOn;        // the touchdown's nod and drop; flag; 1
  double MotionTouchdownGain;   // its gain; none; 1.0; dialog 0 to 2
  int MotionYieldOn;            // the effects give way while the pilot looks around; flag; 1
  int TouchdownSoundOn;         // the touchdown's thump (with SoundOn); flag; 1

  // ---- Head tracking: kept after the motion effects' values, in this order ----
  // Its own switch (not the motion effects' master switch); counts only while
  // the internal view is on. Gains scale one axis (1: a degree is a degree,
  // a metre a metre); the box holds the eye each side of the seat.
  int HeadTrackerOn;               // head tracking on (ToggleHeadTracker); flag; 0
  double HeadTrackerYawGain;       // turn's gain; none; 1.0; dialog 0 to 4
  double HeadTrackerPitchGain;     // nod's gain; none; 1.0; dialog 0 to 4
  double HeadTrackerRollGain;      // tilt's gain; none; 1.0; dialog 0 to 4
  double HeadTrackerLateralGain;   // sideways lean's gain; none; 1.0; dialog 0 to 4
  double HeadTrackerVerticalGain;  // rise and sink's gain; none; 1.0; dialog 0 to 4
  double HeadTrackerForeAftGain;   // lean in and back's gain; none; 1.0; dialog 0 to 4
  double HeadTrackerBoxLateral;    // the eye's box each side; m; 0.3; dialog 0 to 1
  double HeadTrackerBoxVertical;   // up and down; m; 0.2; dialog 0 to 1
  double HeadTrackerBoxForeAft;    // forward and back; m; 0.3; dialog 0 to 1
  int HeadTrackerAutoCentre;       // slow auto-centre; flag; 0

  // ---- Not persisted: back at their defaults at every load ----
  int FlyByAngle;            // angle off the flight path at which the fly-by camera stands ("Camera longitudinal
                             // angle"); degrees; 15; the dialog keeps its absolute value
  int ExternalPilotView;     // the walking pilot is on (menu, ToggleExternalView); flag; 0; cleared while the
                             // internal view functions are off
  int TrafficTrackView;      // traffic track view on (menu, ToggleTrafficView); flag; 0; turns LookAtView off
  int TrafficLock;           // the tracked aircraft is held (ToggleTrafficLock); flag; 0
  int LookAtView;            // scenery padlock view on (menu, ToggleLookAtView); flag; 0; turns TrafficTrackView off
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
