// The traffic step as it was before it read less of the host: the list
// read with every field, the measurement, the order and the lock. Kept only
// for the tests that prove the module's step gives the same results bit for
// bit. Not part of the module; its state is its own.
// It shares the live headers host/host_layout.h (the aircraft data's
// offsets) and features/head_aim.h (the head's aim), so a wrong constant
// there is wrong on both sides and these tests cannot see it: the traffic
// e2e tests and the stand-in's container hold them. It can go, with
// traffic_step_same_results_test.cpp, once a release has shipped the step
// without change since.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/view_engine.h"
#include "features/feature_context.h"
#include "features/head_aim.h"
#include "features/traffic_track.h"
#include "host/aircraft_state.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/platform.h"
#include "math/clamp.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

namespace previous_traffic {

#pragma pack(push, 1)
// The item as it was, with the two values nothing used.
struct Item {
  int32_t id;
  double offset[3];
  double latitude;
  double longitude;
  double altitude;
  double value34;
  double value3C;
  double distance;
  char name[32];
  int32_t excluded;
};
#pragma pack(pop)

struct Rank {
  int excluded;
  double distance;
  int item;
};

// The container's interface as last connected.
struct TrafficInterface {
  HostAddress linkage;
  HostAddress iface;
  HostAddress count;
  HostAddress get;
};
inline TrafficInterface g_traffic;

inline void ResetTrafficList() { std::memset(&g_traffic, 0, sizeof g_traffic); }

inline void ConnectTrafficList() {
  g_traffic.count = 0;
  g_traffic.get = 0;
  g_traffic.linkage = HostModuleExport("acontain.dll", "Linkage");
  if (g_traffic.linkage == 0) return;
  HostAddress create = HostProbedU32(g_traffic.linkage + kLinkageInterfaceFunction);
  if (create == 0) return;
  g_traffic.iface = HostCall0(create);
  HostAddress table = HostProbedU32(g_traffic.iface);
  if (table == 0 || !HostIsReadable(table, kInterfaceGetEntry + 4)) return;
  g_traffic.count = HostReadU32(table + kInterfaceCountEntry);
  g_traffic.get = HostReadU32(table + kInterfaceGetEntry);
}

inline int ReadTrafficList(Item* items, int capacity) {
  if (g_traffic.count == 0 || g_traffic.get == 0) {
    ConnectTrafficList();
    return 0;
  }
  if (items == nullptr) return 0;
  // A negative count examines nothing; a huge one is bounded by capacity.
  int32_t n = static_cast<int32_t>(HostCall1(g_traffic.count, g_traffic.iface));
  int filled = 0;
  for (int32_t j = 0; j < n && j < capacity; ++j) {
    HostAddress object = HostCall2(g_traffic.get, g_traffic.iface, static_cast<uint32_t>(j));
    if (object == 0 || !HostIsReadable(object, kObjectIdentifier + 4)) continue;
    HostAddress table = HostReadU32(object);
    HostAddress dataFunction = table ? HostProbedU32(table + kObjectDataEntry) : 0;
    if (dataFunction == 0) continue;
    HostAddress result = HostCall1(dataFunction, object);
    HostAddress data = result ? HostProbedU32(result + kResultAircraftData) : 0;
    if (data == 0 || !HostIsReadable(data, kDataNumericSize)) continue;
    if (HostReadU32(data + kDataSkipWord) != 0) continue;

    Item* item = &items[filled];
    std::memset(item, 0, sizeof *item);
    item->id = HostReadI32(object + kObjectIdentifier);
    item->latitude = HostReadDouble(data + kDataLatitude);
    item->longitude = HostReadDouble(data + kDataLongitude);
    item->altitude = HostReadDouble(data + kDataAltitude);
    item->value34 = HostReadDouble(data + kData3BA) * 60.0;
    item->value3C = HostReadDouble(data + kData534) * kRadToDeg;
    CopyHostText(data + kDataName, item->name, sizeof item->name);
    item->excluded = 0;
    ++filled;
  }
  return filled;
}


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
inline TrafficTrackState g_track;

// Rebuilt in every step. Static rather than on the stack: 56 kB would be a
// large bite of the host's window thread stack inside its message hook.
inline Item g_items[kTrafficCapacity];
// The distance order of g_items.
inline Rank g_order[kTrafficCapacity];

// Trackable before excluded, then by distance; a distance that is not a
// number (a broken entry, always excluded) goes last, so the order is total.
struct ComesBefore {
  bool operator()(const Rank& a, const Rank& b) const {
    if (a.excluded != b.excluded) return a.excluded < b.excluded;
    const int na = std::isnan(a.distance);
    const int nb = std::isnan(b.distance);
    if (na || nb) return na < nb;
    return a.distance < b.distance;
  }
};


inline void ResetTrafficTrack() { std::memset(&g_track, 0, sizeof g_track); }

inline int TrafficTrackIndex() { return g_track.index; }
inline const char* TrafficLockedName() { return g_track.lockedName; }

inline void NextTraffic() {
  // Bounded: the step folds any index past the traffic back to the nearest.
  if (g_track.index < kTrafficCapacity) ++g_track.index;
}

inline void NearestTraffic() { g_track.index = 0; }

inline void MeasureTraffic(Item* items, int n, const AircraftState& own, const Settings& s) {
  OwnAxes axes;
  PrepareOwnAxes(&axes, own);
  const double maxDistance = s.MaxTrackDistance * kMetresPerNauticalMile;
  const int airborne = own.heightAboveGround > kAirborneHeight;
  for (int i = 0; i < n; ++i) {
    Item& item = items[i];
    const Vec3 offset = OffsetInOwnAxes(axes, SphereOf(item.latitude, item.longitude, item.altitude));
    const double distance = Length(offset);
    item.offset[0] = offset.x;
    item.offset[1] = offset.y;
    item.offset[2] = offset.z;
    item.distance = distance;
    if (maxDistance < distance) item.excluded = 1;
    if (airborne && std::fabs(item.altitude - own.groundAltitude) < kGroundBand) item.excluded = 1;
    // A position that is not a number is never looked at.
    if (std::isnan(distance)) item.excluded = 1;
  }
}

inline void SortTraffic(const Item* items, int n, Rank* order) {
  for (int i = 0; i < n; ++i) {
    order[i].excluded = items[i].excluded != 0;
    order[i].distance = items[i].distance;
    order[i].item = i;
  }
  // Small keys instead of the 112-byte items, sorted in place: the C
  // library's qsort may take a heap buffer for this many bytes.
  std::sort(order, order + n, ComesBefore());
}

inline void RunTrafficTrackStep(const FeatureContext& c) {
  Settings& s = *c.settings;
  if (s.TrafficTrackView == 0) return;
  int n = ReadTrafficList(g_items, kTrafficCapacity);
  if (n < 0) n = 0;
  if (n > kTrafficCapacity) n = kTrafficCapacity;
  TrafficTrackState& t = g_track;
  if (t.index < 0 || t.index >= n) t.index = 0;
  if (t.index >= s.MaxTracks) t.index = 0;
  if (n == 0) return;

  MeasureTraffic(g_items, n, *c.aircraft, s);
  SortTraffic(g_items, n, g_order);

  const Item* tracked = &g_items[g_order[t.index].item];
  if (s.TrafficLock != 0) {
    if (t.lockedName[0] == 0) {
      std::memcpy(t.lockedName, tracked->name, sizeof t.lockedName);
      t.lockedName[sizeof t.lockedName - 1] = 0;
      t.lockedId = tracked->id;
    } else {
      // Followed by name, also after it has landed and become excluded;
      // among aircraft of that name the one held so far, else the nearest.
      const Item* byName = nullptr;
      for (int i = 0; i < n; ++i) {
        const Item* candidate = &g_items[g_order[i].item];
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
    tracked = &g_items[g_order[0].item];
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

inline void StopTrafficTrack(Settings* s) {
  g_track.index = 0;
  s->TrafficLock = 0;
  g_track.lockedName[0] = 0;
  g_track.lockedId = 0;
}

inline void ToggleTrafficTrackView(Settings* s) {
  ToggleFlag(&s->TrafficTrackView);
  if (s->TrafficTrackView) {
    s->LookAtView = 0;
  } else {
    previous_traffic::StopTrafficTrack(s);
  }
}

inline void ToggleTrafficLock(Settings* s) {
  ToggleFlag(&s->TrafficLock);
  if (!s->TrafficLock) {
    g_track.index = 0;
    g_track.lockedName[0] = 0;
    g_track.lockedId = 0;
  }
}

}  // namespace previous_traffic
