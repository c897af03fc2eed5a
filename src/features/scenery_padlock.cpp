#include "features/scenery_padlock.h"

#include <cstring>

#include "features/feature_context.h"
#include "features/head_aim.h"
#include "features/traffic_track.h"
#include "host/aircraft_state.h"
#include "settings/settings.h"

static GeoPoint g_lookAtPoint;

void ResetSceneryPadlock() { std::memset(&g_lookAtPoint, 0, sizeof g_lookAtPoint); }

GeoPoint* SceneryPadlockPoint() { return &g_lookAtPoint; }

// Keeps the head on the point, without the traffic view's limits. A point
// at exactly 0, 0 has not been set and is never looked at.
void RunSceneryPadlockStep(const FeatureContext& c) {
  if (c.settings->LookAtView == 0) return;
  if (g_lookAtPoint.latitude == 0.0 && g_lookAtPoint.longitude == 0.0) return;
  OwnAxes axes;
  PrepareOwnAxes(&axes, *c.aircraft);
  const Vec3 offset =
      OffsetInOwnAxes(axes, SphereOf(g_lookAtPoint.latitude, g_lookAtPoint.longitude, g_lookAtPoint.altitude));
  double pitch = 0.0;
  double heading = 0.0;
  HeadAnglesToward(offset, &pitch, &heading);
  AimHead(c.engine, pitch, heading);
}

void ToggleSceneryPadlock(Settings* s) {
  ToggleFlag(&s->LookAtView);
  if (s->LookAtView) {
    s->TrafficTrackView = 0;
    StopTrafficTrack(s);
  }
}
