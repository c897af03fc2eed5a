#include "features/scenery_padlock.h"

#include <cstring>

#include "features/traffic_track.h"
#include "settings/settings.h"

static GeoPoint g_lookAtPoint;

void ResetSceneryPadlock() { std::memset(&g_lookAtPoint, 0, sizeof g_lookAtPoint); }

GeoPoint* SceneryPadlockPoint() { return &g_lookAtPoint; }

// Turning the head toward the point arrives with the padlock view itself.
void RunSceneryPadlockStep(const FeatureContext&) {}

void ToggleSceneryPadlock(Settings* s) {
  ToggleFlag(&s->LookAtView);
  if (s->LookAtView) {
    s->TrafficTrackView = 0;
    StopTrafficTrack(s);
  }
}
