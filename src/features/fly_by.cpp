#include "features/fly_by.h"

#include <cmath>
#include <cstring>

#include "engine/tower_position.h"
#include "engine/view_engine.h"
#include "features/aircraft_position.h"
#include "features/feature_context.h"
#include "host/aircraft_state.h"
#include "host/host_vars.h"
#include "math/geodesy.h"
#include "math/magnitude.h"
#include "math/random.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

namespace {

// The speed variable (kVarSpeed) is taken as knots.
const double kSecondsPerHour = 3600.0;
// NextRandom up to this value puts a random camera on the left.
const int kRandomLeftMax = 16384;

FlyByState g_flyBy;

void ChooseSide(int placement) {
  switch (placement) {
    case 0: g_flyBy.side = 1; break;
    case 1: g_flyBy.side = -1; break;
    case 2: g_flyBy.side = NextRandom() <= kRandomLeftMax ? -1 : 1; break;
    default: break;  // any other value keeps the side it had
  }
}

void PlaceCamera(const FeatureContext& c) {
  const Settings& s = *c.settings;
  const AircraftState& a = *c.aircraft;
  const double angle = s.FlyByAngle * kDegToRad;
  Vec3 offset = {g_flyBy.distance * std::sin(angle) * g_flyBy.side, 0.0, g_flyBy.distance * std::cos(angle)};
  // A travelling camera stands on the flight path and slides aside later.
  if (s.FlyByTravelling != 0) offset.x = 0.0;
  RotateX(offset, a.pitch * kDegToRad);
  RotateY(offset, a.groundTrack * kDegToRad);

  GeoPoint point = LocalToGeo(AircraftPosition(a), offset);
  point.altitude = a.altitude + offset.y * 0.5 * kFeetPerMetre + s.FlyByRelAltitude;
  SetTowerPosition(*c.tower, point);
  g_flyBy.placement = point;
  g_flyBy.placementHeading = a.heading;
}

// Shifts the camera sideways just enough for the aircraft to pass at the
// minimum distance: 0 until it comes within that distance, the whole
// minimum when it reaches the placement point.
void TravelCamera(const FeatureContext& c) {
  const Settings& s = *c.settings;
  double distance = 0.0;
  double course = 0.0;
  GreatCircle(g_flyBy.placement, AircraftPosition(*c.aircraft), &distance, &course);
  const double minimum = Abs(s.FlyByMinDistance * kMetresPerFoot);
  Vec3 offset = {0.0, 0.0, 0.0};
  if (minimum >= distance) offset.x = (minimum - distance) * g_flyBy.side;
  RotateY(offset, g_flyBy.placementHeading * kDegToRad);
  GeoPoint point = LocalToGeo(g_flyBy.placement, offset);
  point.altitude = g_flyBy.placement.altitude;
  SetTowerPosition(*c.tower, point);
}

}  // namespace

void ResetFlyBy() { std::memset(&g_flyBy, 0, sizeof g_flyBy); }

const FlyByState& FlyBy() { return g_flyBy; }

void RunFlyByStep(const FeatureContext& c, float frameDt) {
  const Settings& s = *c.settings;
  // The camera stays, and the countdown with it.
  if (!CamerasCanFollow(*c.aircraft)) return;
  // In a cockpit view the camera is put down afresh in every frame.
  if (c.engine->inCockpit != 0) g_flyBy.countdown = 0.0f;
  g_flyBy.countdown -= frameDt;
  // A period changed while counting down places at once: a mistyped huge
  // one would otherwise hold its far placement for decades.
  const int durationChanged = g_flyBy.counting != 0 && s.FlyByDuration != g_flyBy.countdownDuration;
  if (g_flyBy.countdown < 0.0f || durationChanged) {
    g_flyBy.countdown = static_cast<float>(s.FlyByDuration);
    g_flyBy.countdownDuration = s.FlyByDuration;
    g_flyBy.counting = 1;
    ChooseSide(s.FlyByCameraPlacement);
    g_flyBy.distance =
        HostVarValue(kVarSpeed) * kMetresPerNauticalMile / kSecondsPerHour * s.FlyByDuration * 0.5;
    const double minimum = s.FlyByMinDistance * kMetresPerFoot;
    if (minimum > g_flyBy.distance) g_flyBy.distance = minimum;
    PlaceCamera(c);
  }
  if (s.FlyByTravelling != 0) TravelCamera(c);
}

void ToggleFlyBy(Settings* s) {
  ToggleFlag(&s->FlyByActive);
  if (s->FlyByActive) s->ApproachActive = 0;
}
