#include "features/approach_view.h"

#include <cmath>
#include <cstring>

#include "engine/tower_position.h"
#include "features/aircraft_position.h"
#include "features/feature_context.h"
#include "host/aircraft_state.h"
#include "math/geodesy.h"
#include "math/magnitude.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

static GeoPoint g_approachPoint;

void ResetApproachView() { std::memset(&g_approachPoint, 0, sizeof g_approachPoint); }

GeoPoint* ApproachPoint() { return &g_approachPoint; }

// Predicts where the present flight path meets the ground, but only while
// no point has been set (the point is at exactly 0, 0).
void RunApproachPlacement(const FeatureContext& c) {
  if (g_approachPoint.latitude != 0.0 || g_approachPoint.longitude != 0.0) return;
  if (!CamerasCanFollow(*c.aircraft)) return;
  const Settings& s = *c.settings;
  const AircraftState& a = *c.aircraft;
  Vec3 u = {a.velocityX, a.velocityY, a.velocityZ};
  Normalize(u);
  // Climb and descent alike; neither level flight nor hovering predicts anything.
  const double vertical = Abs(u.y);
  const double forward = Abs(u.z);
  if (vertical == 0.0 || forward == 0.0) return;

  Vec3 offset = {s.ApproachViewX * kMetresPerFoot, 0.0,
                 a.heightAboveGround * kMetresPerFoot * forward / vertical + s.ApproachViewZ * kMetresPerFoot};
  RotateY(offset, a.groundTrack * kDegToRad);
  GeoPoint point = LocalToGeo(AircraftPosition(a), offset);
  point.altitude = a.groundAltitude + s.ApproachViewY;
  // A point of NaN would never be 0 again and so would stick for the flight.
  if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude) || !std::isfinite(point.altitude)) return;
  g_approachPoint = point;
}

// In a frame whose aircraft values are not numbers the camera stays where
// it is, as in the fly-by.
void ShowApproachPoint(const FeatureContext& c) {
  if (!CamerasCanFollow(*c.aircraft)) return;
  SetTowerPosition(*c.tower, g_approachPoint);
}

void ToggleApproachView(Settings* s) {
  ToggleFlag(&s->ApproachActive);
  if (s->ApproachActive) s->FlyByActive = 0;
}
