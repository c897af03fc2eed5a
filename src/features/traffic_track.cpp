#include "features/traffic_track.h"

#include <cstring>

#include "settings/settings.h"

namespace {
struct TrafficTrackState {
  int index;            // into the sorted traffic of the last step
  char lockedName[32];  // the aircraft held by the lock
};
TrafficTrackState g_trafficTrack;
}  // namespace

void ResetTrafficTrack() { std::memset(&g_trafficTrack, 0, sizeof g_trafficTrack); }

// The traffic step arrives with the traffic track view itself.
void RunTrafficTrackStep(const FeatureContext&) {}

void StopTrafficTrack(Settings* s) {
  g_trafficTrack.index = 0;
  s->TrafficLock = 0;
  g_trafficTrack.lockedName[0] = 0;
}

void ToggleTrafficTrackView(Settings* s) {
  ToggleFlag(&s->TrafficTrackView);
  if (s->TrafficTrackView) {
    s->LookAtView = 0;
  } else {
    StopTrafficTrack(s);
  }
}

void ToggleTrafficLock(Settings* s) {
  ToggleFlag(&s->TrafficLock);
  if (!s->TrafficLock) {
    g_trafficTrack.index = 0;
    g_trafficTrack.lockedName[0] = 0;
  }
}
