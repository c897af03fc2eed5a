/*
 * Keeps the approach point, the padlock point and the traffic track's index and locked name, and
 * flips the view flags. Traffic track view and scenery padlock exclude each other: switching
 * either on clears the other's flag.
 */
#include "features/camera_steps.h"

#include <cstring>

#include "core/settings.h"

GeoPoint g_approachPoint;
GeoPoint g_lookAtPoint;

namespace {
struct TrafficTrackState {
  int index;
  char lockedName[32];
};
TrafficTrackState g_trafficTrack;
}  // namespace

void ClearFeatureState() {
  std::memset(&g_approachPoint, 0, sizeof g_approachPoint);
  std::memset(&g_lookAtPoint, 0, sizeof g_lookAtPoint);
  std::memset(&g_trafficTrack, 0, sizeof g_trafficTrack);
}

// The camera steps arrive with the camera features.
void RunApproachPlacement() {}
void RunFlyByStep() {}
void RunTrafficTrackStep() {}
void RunSceneryPadlockStep() {}

void ToggleTrafficTrackView(Settings* s) {
  ToggleFlag(&s->TrafficTrackView);
  if (s->TrafficTrackView) {
    s->LookAtView = 0;
  } else {
    g_trafficTrack.index = 0;
    s->TrafficLock = 0;
    // A zero first byte is enough to make the name empty.
    g_trafficTrack.lockedName[0] = 0;
  }
}

// Releasing the lock drops the index and the name but leaves TrafficTrackView as it is.
void ToggleTrafficLock(Settings* s) {
  ToggleFlag(&s->TrafficLock);
  if (!s->TrafficLock) {
    g_trafficTrack.index = 0;
    g_trafficTrack.lockedName[0] = 0;
  }
}

void ToggleSceneryPadlock(Settings* s) {
  ToggleFlag(&s->LookAtView);
  if (s->LookAtView) {
    s->TrafficTrackView = 0;
    g_trafficTrack.index = 0;
    s->TrafficLock = 0;
    g_trafficTrack.lockedName[0] = 0;
  }
}
