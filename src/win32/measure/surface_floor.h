// The floor of the walker's surface search: a bare loop over the same object
// records that reads what the search must read and makes the same decisions
// (the same cheap rejection of far spheres, the same exact tests), without
// probes, budgets, reads ahead or calls through the seam. It trusts the
// memory, so it runs only on scenes that are well formed. Its best hit is
// compared with the search's on the same data, so it cannot do less.
//
// Frozen: the search is measured against it, so a change that makes it
// slower would make any ratio look good. Change it only with a note here
// that says why, measured before and after.
//
// Changed once: the object loop and the outer sequence of each object's
// code are one loop now (a call is made only for nested sequences), and the
// first block entry is found without the directory's loop where it is the
// first entry. And it asks for the memory of the objects ahead with plain
// prefetch instructions (the directory 32 objects ahead, the code its first
// entry leads to 16 ahead, the record past a first block 8 ahead), as the
// search does through the seam: each object's reads depend on the one
// before, so without them one cache miss follows the other. The same reads
// and decisions; before, it was slower in the DLL than a tight loop over
// these records had been measured (150 us warm, 594 us cold over 10,000
// objects against 90-95 and 261-350), slower cold than the search itself.
//
// Changed a second time: |x| is GCC's builtin (Abs), as in the search, where
// the 32-bit MinGW headers made fabs an x87 round trip through memory; and
// the object loop takes each object's data pointer and first block from its
// reads ahead instead of reading and deciding them twice. The same reads and
// decisions. Measured in the DLL over 10,000 grid objects warm, the median
// of three runs each: 146 us before, 135 with the reads ahead reused, 105
// with the builtin; the review's 90-95 us were measured on a machine where
// the search of that day took 622 us, against 725-735 us here.
//
// Memory::At(address) gives a pointer to the host's bytes at address (the
// DLL: the address itself; natively: the fake's bytes).
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/surface_search.h"
#include "host/host_layout.h"
#include "math/geodesy.h"
#include "math/magnitude.h"
#include "math/units.h"
#include "math/vec3.h"

namespace surface_floor {

const int kMaxNesting = 32;
const double kRejectMargin = 1.0;
const double kInversePi = 1.0 / kPi;
const double kSqrt2 = 1.4142135623730951;

struct Point {
  Vec3 geo;
  double floor2;
  int converted;
  Vec3 local;
};

struct Search {
  const SurfaceProbe* probe;
  double best;
  int vertical;
  double cosLatitude;
  Vec3 sphere;
};

inline uint16_t U16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline int32_t I32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline float F32(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

inline double Floor2(const Search& s, double latitude, double longitude, double altitude) {
  if (!(Abs(latitude) <= 90.0) || !(Abs(altitude) <= 1e6)) return 0.0;
  double dLon = longitude - s.probe->position.y;
  if (!(Abs(dLon) <= 540.0)) return 0.0;
  if (dLon > 180.0) dLon -= 360.0;
  if (dLon < -180.0) dLon += 360.0;
  const double dLat = Abs(latitude - s.probe->position.x) * kDegToRad;
  const double dLonRad = Abs(dLon) * kDegToRad;
  if (dLat + dLonRad > kHalfPi) return 0.0;
  double cosOther = s.cosLatitude - dLat;
  if (cosOther < 0.0) cosOther = 0.0;
  const double a = dLat * kInversePi;
  const double b = dLonRad * kInversePi;
  const double halfSine2 = a * a + cosOther * s.cosLatitude * b * b;
  const double radius = kEarthRadius + altitude;
  return radius * radius * 2.0 * halfSine2;
}

inline const Vec3& Local(Point& p, const Search& s) {
  if (!p.converted) {
    const Vec3 a = {p.geo.x, p.geo.y, p.geo.z + kEarthRadius};
    p.local = GeoToLocalDegrees(a, s.sphere);
    p.converted = 1;
  }
  return p.local;
}

template <class Memory>
void Nested(Search& s, uint32_t pc, const Vec3& inherited, int depth);

// One sequence; inlined into the object loop, called for nested ones.
template <class Memory>
__attribute__((always_inline)) inline void Sequence(Search& s, uint32_t pc, const Vec3& inherited, int depth) {
  Point points[2];
  int reference = -1, current = -1;  // pending points, -1: the value holds it
  Vec3 referenceValue = inherited, currentValue = inherited, currentAdd = {0.0, 0.0, 0.0};
  const double zero = 0.0;
  for (;;) {
    const uint8_t* r = Memory::At(pc);
    switch (U16(r)) {
      case kSurfaceOpCall: {
        if (current >= 0) {
          const Vec3& p = Local(points[current], s);
          currentValue = {p.x + currentAdd.x, p.y + currentAdd.y, p.z + currentAdd.z};
          current = -1;
        }
        Nested<Memory>(s, pc + static_cast<uint32_t>(I32(r + 2)), currentValue, depth + 1);
        pc += kSurfaceCallLength;
        break;
      }
      case kSurfaceOpReference: {
        const int slot = current >= 0 ? 1 - current : 0;
        Point& p = points[slot];
        p.geo = {F32(r + 2), F32(r + 6), F32(r + 10)};
        p.floor2 = s.vertical ? Floor2(s, p.geo.x, p.geo.y, p.geo.z) : 0.0;
        p.converted = 0;
        reference = slot;
        pc += kSurfaceReferenceLength;
        break;
      }
      case kSurfaceOpSphere: {
        const Vec3 centre = {F32(r + kSphereCentre), F32(r + kSphereCentre + 4), F32(r + kSphereCentre + 8)};
        const double radius = F32(r + kSphereRadius);
        int hit = 0;
        const double reach = Abs(centre.x) + Abs(centre.z) + kSqrt2 * Abs(radius) + kRejectMargin;
        if (reference >= 0 && points[reference].floor2 > 0.0 && reach * reach < points[reference].floor2) {
          current = reference;
          currentAdd = centre;
        } else {
          if (reference >= 0) {
            const Vec3& p = Local(points[reference], s);
            referenceValue = {p.x + zero, p.y + zero, p.z + zero};
            reference = -1;
          }
          current = -1;
          currentValue = {referenceValue.x + centre.x, referenceValue.y + centre.y, referenceValue.z + centre.z};
          hit = RaySphereHit(s.probe->rayOrigin, s.probe->rayDirection, currentValue, 2.0 * radius * radius, nullptr,
                             nullptr);
        }
        pc += hit ? U16(r + kSphereHeaderLength) : static_cast<uint32_t>(I32(r + kSphereSkipOffset));
        break;
      }
      case kSurfaceOpTriangles: {
        if (current >= 0) {
          const Vec3& p = Local(points[current], s);
          currentValue = {p.x + currentAdd.x, p.y + currentAdd.y, p.z + currentAdd.z};
          current = -1;
        }
        const int32_t n = I32(r + 2);
        for (int32_t i = 0; i < n; ++i) {
          float t[12];
          std::memcpy(t, r + kSurfaceTrianglesHeader + kSurfaceTriangleSize * i, sizeof t);
          const double d = RayTriangleDistance(t, s.probe->rayOrigin, s.probe->rayDirection, currentValue);
          if (d < s.best) s.best = d;
        }
        pc += kSurfaceTrianglesHeader + kSurfaceTriangleSize * static_cast<uint32_t>(n);
        break;
      }
      default:  // the end, or a code that ends the sequence
        return;
    }
  }
}

template <class Memory>
__attribute__((noinline)) void Nested(Search& s, uint32_t pc, const Vec3& inherited, int depth) {
  if (depth > kMaxNesting) return;
  Sequence<Memory>(s, pc, inherited, depth);
}

// The code the first entry of the directory at d leads to (data + the
// directory's offset), 0 when that entry is not the surface block.
inline uint32_t FirstBlock(uint32_t data, const uint8_t* d) {
  const uint8_t* first = d + kBlockDirectoryEntries;
  if (std::memcmp(d, kBlockDirectoryTag, kBlockTagSize) != 0 || I32(d + kBlockDirectoryCount) <= 0 ||
      std::memcmp(first, kSurfaceBlockTag, kBlockTagSize) != 0 || I32(first + kBlockEntryOffset) == 0)
    return 0;
  return data + kBlockDirectory + kBlockDirectoryEntries + static_cast<uint32_t>(I32(first + kBlockEntryOffset));
}

const int kAhead = 32;

struct Ahead {
  uint32_t data[kAhead];
  uint32_t code[kAhead];
};

template <class Memory>
inline void Prefetch(uint32_t address) {
  __builtin_prefetch(Memory::At(address));
}

// The memory object i ahead will read, asked for: far ahead its directory,
// nearer the code (its directory by then in the cache), nearer still the
// record past a first block, where a far object's code goes on.
template <class Memory>
inline void LookAhead(Ahead& a, uint32_t array, int32_t count, int32_t i) {
  const int32_t farIndex = i + kAhead, nearIndex = i + kAhead / 2, nearerIndex = i + kAhead / 4;
  if (farIndex < count) {
    const uint32_t data =
        static_cast<uint32_t>(I32(Memory::At(array + kSceneryObjectSize * static_cast<uint32_t>(farIndex)) + kSceneryObjectData));
    a.data[farIndex % kAhead] = data;
    if (data != 0) {
      Prefetch<Memory>(data + kBlockDirectory);
      Prefetch<Memory>(data + kBlockDirectory + kBlockDirectoryHead - 1);
    }
  }
  if (nearIndex >= 0 && nearIndex < count) {
    const uint32_t data = a.data[nearIndex % kAhead];
    const uint32_t code = data != 0 ? FirstBlock(data, Memory::At(data + kBlockDirectory)) : 0;
    a.code[nearIndex % kAhead] = code;
    if (code != 0) Prefetch<Memory>(code);
  }
  if (nearerIndex >= 0 && nearerIndex < count) {
    const uint32_t code = a.code[nearerIndex % kAhead];
    if (code != 0) {
      const uint8_t* r = Memory::At(code);
      if (U16(r) == kSurfaceOpReference && U16(r + kSurfaceReferenceLength) == kSurfaceOpSphere)
        Prefetch<Memory>(code + kSurfaceReferenceLength +
                         static_cast<uint32_t>(I32(r + kSurfaceReferenceLength + kSphereSkipOffset)));
    }
  }
}

// The nearest hit over the objects of the list at header, as the search
// finds it on well-formed scenes.
template <class Memory>
double FindSurfaceFloor(uint32_t header, const SurfaceProbe& probe) {
  Search s;
  s.probe = &probe;
  s.best = kNoSurfaceHit;
  s.vertical = probe.rayOrigin.x == 0.0 && probe.rayOrigin.z == 0.0 && probe.rayDirection.x == 0.0 &&
               probe.rayDirection.y == -1.0 && probe.rayDirection.z == 0.0;
  s.cosLatitude = std::cos(probe.position.x * kDegToRad);
  s.sphere = {probe.position.x, probe.position.y, kEarthRadius + probe.position.z};
  const uint8_t* h = Memory::At(header);
  const int32_t count = I32(h + kObjectListCount);
  const uint32_t array = static_cast<uint32_t>(I32(h + kObjectListArray));
  const Vec3 origin = {0.0, 0.0, 0.0};
  Ahead ahead;
  for (int32_t i = -kAhead; i < 0; ++i) LookAhead<Memory>(ahead, array, count, i);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t data = ahead.data[i % kAhead];
    uint32_t code = ahead.code[i % kAhead];
    LookAhead<Memory>(ahead, array, count, i);
    if (data == 0) continue;
    if (code == 0) {
      const uint8_t* d = Memory::At(data + kBlockDirectory);
      if (std::memcmp(d, kBlockDirectoryTag, kBlockTagSize) != 0) continue;
      const int32_t entries = I32(d + kBlockDirectoryCount);
      for (int32_t e = 0; e < entries; ++e) {
        const uint8_t* entry = d + kBlockDirectoryEntries + kBlockEntrySize * e;
        const uint32_t offset = static_cast<uint32_t>(I32(entry + kBlockEntryOffset));
        if (offset != 0 && std::memcmp(entry, kSurfaceBlockTag, kBlockTagSize) == 0) {
          code = data + kBlockDirectory + kBlockDirectoryEntries + kBlockEntrySize * static_cast<uint32_t>(e) + offset;
          break;
        }
      }
      if (code == 0) continue;
    }
    Sequence<Memory>(s, code, origin, 0);
  }
  return s.best;
}

}  // namespace surface_floor
