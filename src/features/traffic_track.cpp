#include "features/traffic_track.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/traffic_list.h"
#include "engine/view_engine.h"
#include "features/feature_context.h"
#include "features/head_aim.h"
#include "host/aircraft_state.h"
#include "host/host_records.h"
#include "math/clamp.h"
#include "math/geodesy.h"
#include "math/magnitude.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

namespace {

// While airborne (above this height, feet) traffic near the ground below
// (within this band, feet) is not tracked.
const double kAirborneHeight = 10.0;
const double kGroundBand = 500.0;
// How far the head turns toward traffic, degrees.
const double kHeadingLimit = 90.0;
const double kPitchLimit = 20.0;

struct TrafficTrackState {
  int index;            // into the sorted traffic of the last step
  char lockedName[32];  // the aircraft held by the lock
  int32_t lockedId;     // its identifier: AI traffic often shares a name
};
TrafficTrackState g_trafficTrack;

// Rebuilt in every step. Static rather than on the stack: 52 kB (512 items
// of 104 bytes) would be a large bite of the host's window thread stack
// inside its message hook. The host's own record of an aircraft in this list
// is 112 bytes; the module's item differs because it keeps the host
// addresses it reads the identifier and the name through, and not the two
// values of the host's that no feature uses.
TrafficItem g_traffic[kTrafficCapacity];
// The distance order of g_traffic.
TrafficRank g_order[kTrafficCapacity];
int g_measured;  // items of g_traffic measured by the last step

// Each slot's earth-centred position as last computed, with the position
// it came from. Parked and holding aircraft, most of the traffic at any
// time, keep their position to the bit from frame to frame and cost no
// trigonometry then. Keyed by the exact bits (-0 and +0 differ, a NaN
// matches only itself), so what it gives is what the computation gives.
struct CentredPosition {
  uint64_t key[3];  // latitude, longitude, altitude as read, their bits
  Vec3 centred;
  int valid;
};
CentredPosition g_centred[kTrafficCapacity];

uint64_t BitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

Vec3 EarthCentredTraffic(int slot, const TrafficItem& item) {
  const uint64_t key[3] = {BitsOf(item.latitude), BitsOf(item.longitude), BitsOf(item.altitude)};
  CentredPosition* kept = slot >= 0 && slot < kTrafficCapacity ? &g_centred[slot] : nullptr;
  if (kept != nullptr && kept->valid && kept->key[0] == key[0] && kept->key[1] == key[1] && kept->key[2] == key[2])
    return kept->centred;
  const Vec3 centred = GeoToEarthCentred(SphereOf(item.latitude, item.longitude, item.altitude));
  if (kept != nullptr) {
    for (int k = 0; k < 3; ++k) kept->key[k] = key[k];
    kept->centred = centred;
    kept->valid = 1;
  }
  return centred;
}

// Trackable before excluded, then by distance; a distance that is not a
// number (a broken entry, always excluded) goes last, so the order is total.
// The group holds the first two questions, answered once per item; two
// distances that are not numbers compare equal, as they should.
struct ComesBefore {
  bool operator()(const TrafficRank& a, const TrafficRank& b) const {
    if (a.group != b.group) return a.group < b.group;
    return a.distance < b.distance;
  }
};

}  // namespace

void ResetTrafficTrack() {
  std::memset(&g_trafficTrack, 0, sizeof g_trafficTrack);
  std::memset(g_centred, 0, sizeof g_centred);
  g_measured = 0;
}

int LastTrafficStep(const TrafficItem** items, const TrafficRank** order) {
  *items = g_traffic;
  *order = g_order;
  return g_measured;
}

int TrafficTrackIndex() { return g_trafficTrack.index; }
const char* TrafficLockedName() { return g_trafficTrack.lockedName; }

void NextTraffic() {
  // Bounded: the step folds any index past the traffic back to the nearest.
  if (g_trafficTrack.index < kTrafficCapacity) ++g_trafficTrack.index;
}

void NearestTraffic() { g_trafficTrack.index = 0; }

void MeasureTraffic(TrafficItem* items, int n, const AircraftState& own, const Settings& s) {
  OwnAxes axes;
  PrepareOwnAxes(&axes, own);
  const double maxDistance = s.MaxTrackDistance * kMetresPerNauticalMile;
  const int airborne = own.heightAboveGround > kAirborneHeight;
  for (int i = 0; i < n; ++i) {
    TrafficItem& item = items[i];
    const Vec3 offset = OffsetOfEarthCentred(axes, EarthCentredTraffic(i, item));
    const double distance = Length(offset);
    item.offset[0] = offset.x;
    item.offset[1] = offset.y;
    item.offset[2] = offset.z;
    item.distance = distance;
    if (maxDistance < distance) item.excluded = 1;
    if (airborne && Abs(item.altitude - own.groundAltitude) < kGroundBand) item.excluded = 1;
    // A position that is not a number is never looked at.
    if (std::isnan(distance)) item.excluded = 1;
  }
}

void SortTraffic(const TrafficItem* items, int n, TrafficRank* order) {
  for (int i = 0; i < n; ++i) {
    order[i].group = (items[i].excluded != 0 ? 2 : 0) + (std::isnan(items[i].distance) ? 1 : 0);
    order[i].distance = items[i].distance;
    order[i].item = i;
  }
  // Small keys (16 bytes) instead of the 104-byte items, sorted in place:
  // the C library's qsort may take a heap buffer for this many bytes.
  std::sort(order, order + n, ComesBefore());
}

void RunTrafficTrackStep(const FeatureContext& c) {
  Settings& s = *c.settings;
  if (s.TrafficTrackView == 0) return;
  int n = ReadTrafficList(g_traffic, kTrafficCapacity);
  if (n < 0) n = 0;
  if (n > kTrafficCapacity) n = kTrafficCapacity;
  TrafficTrackState& t = g_trafficTrack;
  if (t.index < 0 || t.index >= n) t.index = 0;
  if (t.index >= s.MaxTracks) t.index = 0;
  g_measured = n;
  if (n == 0) return;

  MeasureTraffic(g_traffic, n, *c.aircraft, s);
  SortTraffic(g_traffic, n, g_order);

  TrafficItem* tracked = &g_traffic[g_order[t.index].item];
  // The identifier and the name are read only here, where the lock needs them.
  if (s.TrafficLock != 0) {
    if (t.lockedName[0] == 0) {
      ReadTrafficIdentity(tracked);
      std::memcpy(t.lockedName, tracked->name, sizeof t.lockedName);
      t.lockedName[sizeof t.lockedName - 1] = 0;
      t.lockedId = tracked->id;
    } else {
      // Followed by name, also after it has landed and become excluded;
      // among aircraft of that name the one held so far, else the nearest.
      TrafficItem* byName = nullptr;
      for (int i = 0; i < n; ++i) {
        TrafficItem* candidate = &g_traffic[g_order[i].item];
        ReadTrafficIdentity(candidate);
        if (std::strncmp(candidate->name, t.lockedName, sizeof t.lockedName) != 0) continue;
        if (byName == nullptr) byName = candidate;
        if (candidate->id == t.lockedId) {
          byName = candidate;
          break;
        }
      }
      if (byName != nullptr) {
        tracked = byName;
        t.lockedId = tracked->id;
      }
    }
  } else if (tracked->excluded != 0) {
    t.index = 0;
    tracked = &g_traffic[g_order[0].item];
    if (tracked->excluded != 0) return;
  }

  const Vec3 offset = {tracked->offset[0], tracked->offset[1], tracked->offset[2]};
  double pitch = 0.0;
  double heading = 0.0;
  HeadAnglesToward(offset, &pitch, &heading);
  // A locked aircraft without a position leaves the head where it was: the
  // limits below would turn the NaN into straight ahead.
  if (std::isnan(pitch) || std::isnan(heading)) return;
  heading = ClampRange(heading, -kHeadingLimit, kHeadingLimit);
  pitch = ClampRange(pitch, -kPitchLimit, kPitchLimit);
  AimHead(c.engine, pitch, heading);
}

void StopTrafficTrack(Settings* s) {
  g_trafficTrack.index = 0;
  s->TrafficLock = 0;
  g_trafficTrack.lockedName[0] = 0;
  g_trafficTrack.lockedId = 0;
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
    g_trafficTrack.lockedId = 0;
  }
}
