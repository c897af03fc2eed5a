// The floor of the traffic step: the same operations in the same order (the
// list read through the container's interface, each aircraft's earth-centred
// position kept while its bits stay the same, the six chained rotations into
// the own aircraft's axes, the length, the exclusions and the sort by
// distance), without probes, prefetches, clamps or calls through the seam.
// Its items and order are compared with the step's, bit for bit.
//
// Frozen: the step is measured against it, so a change that makes it slower
// would make any ratio look good. Change it only with a note in the commit
// that says why, measured before and after.
//
// Changed once: |x| is GCC's builtin (Abs), as in the step, where the 32-bit
// MinGW headers made fabs an x87 round trip through memory. Measured in the
// DLL over 512 aircraft standing still, 5 rounds: 10.9 us warm before and
// after.
//
// Host::At(address) gives a pointer to the host's bytes; Host::Call1 and
// Host::Call2 call the container's functions.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/traffic_list.h"
#include "features/head_aim.h"
#include "features/traffic_track.h"
#include "host/aircraft_state.h"
#include "host/host_layout.h"
#include "host/host_records.h"
#include "math/magnitude.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

namespace traffic_floor {

struct Kept {
  uint64_t key[3];
  Vec3 centred;
  int valid;
};

struct State {
  TrafficItem items[kTrafficCapacity];
  TrafficRank order[kTrafficCapacity];
  Kept kept[kTrafficCapacity];
  int n;
};

inline uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void SpinX(Vec3& v, const RotationAngle& r) {
  const double y = v.y, z = v.z;
  v.y = r.c * y - r.s * z;
  v.z = r.s * y + r.c * z;
}
inline void SpinY(Vec3& v, const RotationAngle& r) {
  const double x = v.x, z = v.z;
  v.x = r.c * x + r.s * z;
  v.z = r.c * z - r.s * x;
}
inline void SpinZ(Vec3& v, const RotationAngle& r) {
  const double x = v.x, y = v.y;
  v.x = r.c * x - r.s * y;
  v.y = r.s * x + r.c * y;
}

struct Before {
  bool operator()(const TrafficRank& a, const TrafficRank& b) const {
    if (a.group != b.group) return a.group < b.group;
    return a.distance < b.distance;
  }
};

// One step's worth of work over the container's interface (iface, count, get).
template <class Host>
int Step(State& s, uint32_t iface, uint32_t count, uint32_t get, const AircraftState& own, const Settings& settings) {
  int n = 0;
  const int32_t listed = static_cast<int32_t>(Host::Call1(count, iface));
  for (int32_t j = 0; j < listed && j < kTrafficCapacity; ++j) {
    const uint32_t object = Host::Call2(get, iface, static_cast<uint32_t>(j));
    if (object == 0) continue;
    const uint32_t table = U32(Host::At(object));
    const uint32_t dataFunction = table ? U32(Host::At(table + kObjectDataEntry)) : 0;
    if (dataFunction == 0) continue;
    const uint32_t result = Host::Call1(dataFunction, object);
    const uint32_t data = result ? U32(Host::At(result + kResultAircraftData)) : 0;
    if (data == 0) continue;
    const uint8_t* d = Host::At(data);
    if (U32(d + kDataSkipWord) != 0) continue;
    TrafficItem& item = s.items[n++];
    std::memcpy(&item.latitude, d + kDataLatitude, 8);
    std::memcpy(&item.longitude, d + kDataLongitude, 8);
    std::memcpy(&item.altitude, d + kDataAltitude, 8);
    item.excluded = 0;
  }
  s.n = n;
  if (n == 0) return 0;
  OwnAxes axes;
  PrepareOwnAxes(&axes, own);
  const double maxDistance = settings.MaxTrackDistance * kMetresPerNauticalMile;
  const int airborne = own.heightAboveGround > 10.0;
  for (int i = 0; i < n; ++i) {
    TrafficItem& item = s.items[i];
    Kept& k = s.kept[i];
    uint64_t key[3];
    std::memcpy(&key[0], &item.latitude, 8);
    std::memcpy(&key[1], &item.longitude, 8);
    std::memcpy(&key[2], &item.altitude, 8);
    if (!(k.valid && k.key[0] == key[0] && k.key[1] == key[1] && k.key[2] == key[2])) {
      k.centred = GeoToEarthCentred(SphereOf(item.latitude, item.longitude, item.altitude));
      std::memcpy(k.key, key, sizeof key);
      k.valid = 1;
    }
    Vec3 v = {k.centred.x - axes.centre.x, k.centred.y - axes.centre.y, k.centred.z - axes.centre.z};
    SpinY(v, axes.toLocal[0]);
    SpinX(v, axes.toLocal[1]);
    SpinX(v, axes.toLocal[2]);
    SpinY(v, axes.toAircraft[0]);
    SpinX(v, axes.toAircraft[1]);
    SpinZ(v, axes.toAircraft[2]);
    const double distance = Length(v);
    item.offset[0] = v.x;
    item.offset[1] = v.y;
    item.offset[2] = v.z;
    item.distance = distance;
    if (maxDistance < distance || (airborne && Abs(item.altitude - own.groundAltitude) < 500.0) ||
        std::isnan(distance))
      item.excluded = 1;
    s.order[i].group = (item.excluded != 0 ? 2 : 0) + (std::isnan(distance) ? 1 : 0);
    s.order[i].distance = distance;
    s.order[i].item = i;
  }
  std::sort(s.order, s.order + n, Before());
  return n;
}

// 1 when the step's n items and order hold the floor's bits.
inline int SameAsStep(const State& s, const TrafficItem* items, const TrafficRank* order, int n) {
  if (n != s.n) return 0;
  for (int i = 0; i < n; ++i) {
    if (std::memcmp(items[i].offset, s.items[i].offset, sizeof items[i].offset) != 0 ||
        std::memcmp(&items[i].distance, &s.items[i].distance, sizeof items[i].distance) != 0 ||
        (items[i].excluded != 0) != (s.items[i].excluded != 0) || order[i].item != s.order[i].item)
      return 0;
  }
  return 1;
}

}  // namespace traffic_floor
