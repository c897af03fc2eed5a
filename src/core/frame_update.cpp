#include "core/frame_update.h"

#include <cmath>
#include <cstdint>

#include "core/host_vars.h"
#include "core/settings.h"
#include "core/sound_triggers.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "features/camera_steps.h"
#include "features/command_handler.h"
#include "host/platform.h"
#include "input/joysticks.h"
#include "math/saturate.h"
#include "math/vec3.h"

AircraftState g_aircraft;
FrameClock g_frameClock;
TowerPositionFields g_towerFields;

namespace {

// Nothing but the clock runs during the first seconds after loading.
const double kStartDelay = 2.0;
const double kSoundDelay = 5.0;
// The walking pilot exists only on or near the ground.
const double kWalkerMaxHeight = 30.0;

// Tower view fields, offsets from the engine's towerBlockAddress.
const uint32_t kTowerLatitudeFraction = 0xD50;
const uint32_t kTowerLatitudeInteger = 0xD54;
const uint32_t kTowerLongitudeFraction = 0xD58;
const uint32_t kTowerLongitudeInteger = 0xD5C;
const uint32_t kTowerAltitude = 0xD64;

// Host scales: 10001700 per quarter turn of latitude, 2^31 per half turn of
// longitude.
const double kTowerLatitudeScale = 10001700.0;
const double kTowerLongitudeScale = 2147483648.0;

// The variables read every frame, in the host's order; the last slot is not
// part of the frame's refresh.
const HostVarSlot kFrameRefreshOrder[] = {
    kVarGroundContact, kVarLatitude,      kVarLongitude,       kVarAltitude,
    kVarHeading,       kVarPitch,         kVarBank,            kVarSpeed,
    kVarBodyVelocityZ, kVarBodyVelocityX, kVarBodyVelocityY,   kVarGroundElevation,
    kVarWindLevel,     kVarOverspeed,     kVarLoadFactor,
};

double FoldTrack(double t) {
  if (!PrepareDegreeFold(t)) return std::isnan(t) ? t : 0.0;
  while (t > 360.0) t -= 360.0;
  while (t < 0.0) t += 360.0;
  return t;
}

void DeriveAircraftState() {
  AircraftState& a = g_aircraft;
  double latitudeDeg = HostVarValue(kVarLatitude) / 111130.0;
  double longitudeDeg = HostVarValue(kVarLongitude) / 16777216.0 / 16777216.0 * 360.0;
  a.altitude = HostVarValue(kVarAltitude) * 3.28084;
  a.pitch = HostVarValue(kVarPitch);
  a.heading = HostVarValue(kVarHeading);
  a.bank = HostVarValue(kVarBank);
  a.velocityX = HostVarValue(kVarBodyVelocityX) * 0.3048;
  a.velocityY = HostVarValue(kVarBodyVelocityY) * 0.3048;
  a.velocityZ = HostVarValue(kVarBodyVelocityZ) * 0.3048;
  a.groundAltitude = HostVarValue(kVarGroundElevation) / 256.0 * 3.28084;
  a.heightAboveGround = a.altitude - a.groundAltitude;
  a.loadFactor = HostVarValue(kVarLoadFactor) / 624.0;

  const Vec3 origin = {0.0, 0.0, 0.0};
  const Vec3 velocity = {a.velocityX, a.velocityY, a.velocityZ};
  a.groundTrack = FoldTrack(HeadingTo(origin, velocity) * kRadToDeg + a.heading);

  a.latitude = latitudeDeg * kDegToRad;
  a.longitude = longitudeDeg * kDegToRad;
}

void HandSettingsToEngine(ViewEngine* e, const Settings& s) {
  e->latencyRate = s.ViewTurbOn ? s.ViewTurbRate : 0.0;
  e->groundTurbRate = s.GroundTurbOn ? s.GroundTurbRate : 0.0;
  e->overspeedTurbRate = s.GroundTurbOn ? s.GroundTurbRate : 0.0;
  e->buffetTurbRate = s.BuffetTurbOn ? s.BuffetTurbRate : 0.0;
  e->spotTurbRate = s.GroundTurbOn ? s.SpotTurbRate : 0.0;
  e->runningSpeed = s.RunningSpeed;
  e->walkRequested = s.ExternalPilotView;
  e->useMouseInSpot = s.UseMouseInSpot;
  e->wheelZoomInCockpit = s.EnableWheelZoom;
}

void UpdateTowerFields(HostAddress block) {
  if (block == 0) return;
  g_towerFields.latitudeFraction = block + kTowerLatitudeFraction;
  g_towerFields.latitudeInteger = block + kTowerLatitudeInteger;
  g_towerFields.longitudeFraction = block + kTowerLongitudeFraction;
  g_towerFields.longitudeInteger = block + kTowerLongitudeInteger;
  g_towerFields.altitude = block + kTowerAltitude;
}

}  // namespace

void ResetFrameUpdate() {
  g_aircraft = AircraftState();
  g_frameClock = FrameClock();
  g_towerFields = TowerPositionFields();
}

void RunFrameUpdate() {
  FrameClock& clock = g_frameClock;
  Settings& s = g_settings;

  float now = static_cast<float>(PlatformTimeMs());
  clock.frameDt = (now - clock.previousStamp) / 1000.0f;
  clock.previousStamp = now;
  if (clock.frameDt > 1.0f) clock.frameDt = 1.0f;
  // A wrap of the millisecond timer gives one negative step; the run time
  // only grows, so the start-up thresholds are not passed a second time.
  if (clock.frameDt > 0.0f) clock.runTime += clock.frameDt;

  if (s.InternalViewActive == 0) s.ExternalPilotView = 0;
  if (clock.runTime < kStartDelay) return;

  PollJoysticks();
  DispatchJoystickButtons();

  for (HostVarSlot slot : kFrameRefreshOrder) RefreshHostVar(slot);
  DeriveAircraftState();

  if (g_aircraft.heightAboveGround > kWalkerMaxHeight) s.ExternalPilotView = 0;

  g_viewEngine.commandCallback = CommandHandler;

  if (s.InternalViewActive != 0) {
    HandSettingsToEngine(&g_viewEngine, s);
    StepViewEngine(&g_viewEngine);
    if (clock.runTime > kSoundDelay) RunSoundStep();
  } else {
    SilenceLoopingSounds();
  }

  UpdateTowerFields(g_viewEngine.towerBlockAddress);

  if (!clock.approachSeeded) {
    clock.approachSeeded = 1;
    g_approachPoint.latitude = g_aircraft.latitude;
    g_approachPoint.longitude = g_aircraft.longitude;
    g_approachPoint.altitude = g_aircraft.altitude;
  }

  int aboveTransition = g_aircraft.heightAboveGround > s.ApproachTransAlt;
  if (aboveTransition) RunApproachPlacement();

  if (s.FlyByActive != 0 || (s.ApproachActive != 0 && aboveTransition)) {
    RunFlyByStep();
  } else if (s.ApproachActive != 0) {
    SetTowerPosition(g_approachPoint);
  }

  RunTrafficTrackStep();
  RunSceneryPadlockStep();
}

void SetTowerPosition(const GeoPoint& point) {
  const TowerPositionFields& f = g_towerFields;
  if (f.latitudeFraction == 0 || f.latitudeInteger == 0 || f.longitudeFraction == 0 ||
      f.longitudeInteger == 0 || f.altitude == 0)
    return;

  double a = point.latitude / kHalfPi * kTowerLatitudeScale;
  double o = point.longitude / kPi * kTowerLongitudeScale;
  int32_t latitudeInteger, longitudeInteger;
  uint32_t latitudeFraction, longitudeFraction;
  EncodeHostFixed64(a, &latitudeInteger, &latitudeFraction);
  EncodeHostFixed64(o, &longitudeInteger, &longitudeFraction);
  // Only the low 16 bits of the whole metres go to the host.
  uint16_t altitude = static_cast<uint16_t>(static_cast<uint32_t>(SaturatingTruncate32(point.altitude * 0.3048)));

  HostWrite(f.latitudeFraction, &latitudeFraction, 4);
  HostWrite(f.latitudeInteger, &latitudeInteger, 4);
  HostWrite(f.longitudeFraction, &longitudeFraction, 4);
  HostWrite(f.longitudeInteger, &longitudeInteger, 4);
  HostWrite(f.altitude, &altitude, 2);
}
