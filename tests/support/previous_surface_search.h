// The walker's surface search as it was before its reads were reduced,
// kept only for the tests that prove the module's search gives the same
// results bit for bit. Not part of the module.
// It shares the live headers, host/host_layout.h above all (the object and
// block offsets), so a wrong constant there is wrong on both sides and
// these tests cannot see it: the e2e walker tests and the stand-in's
// scenery hold the layout. It can go, with its cases in
// surface_search_same_results_test.cpp, once the search's speed work is
// done and a release has shipped the search without change since.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/surface_search.h"
#include "engine/view_engine.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/platform.h"
#include "math/geodesy.h"
#include "math/units.h"
#include "math/vec3.h"

namespace previous_surface {

inline int RaySphereHit(const Vec3& o, const Vec3& d, const Vec3& c, double r2, double* t0, double* t1);
inline double RayTriangleDistance(const float triangle[12], const Vec3& o, const Vec3& d, const Vec3& offset);

// Far more block entries than any object carries.
const int32_t kMaxBlockEntries = 1024;

inline HostAddress FindSurfaceBlock(HostAddress object) {
  HostAddress data = HostProbedU32(object + kSceneryObjectData);
  if (data == 0 || !HostIsReadable(data, kSceneryDataProbe)) return 0;
  HostAddress directory = data + kBlockDirectory;
  char tag[4];
  HostRead(directory, tag, 4);
  if (std::memcmp(tag, "PNTR", 4) != 0) return 0;
  int32_t n = HostReadI32(directory + 4);
  if (n > kMaxBlockEntries) n = kMaxBlockEntries;
  for (int32_t i = 0; i < n; ++i) {
    HostAddress entry = directory + 8 + kBlockEntrySize * static_cast<uint32_t>(i);
    // Entries past the probed data are probed one by one.
    if (!HostIsReadable(entry, kBlockEntrySize)) break;
    HostRead(entry, tag, 4);
    uint32_t offset = HostReadU32(entry + 4);
    if (offset != 0 && std::memcmp(tag, "BLCK", 4) == 0) return entry + offset;
  }
  return 0;
}

namespace detail {

// Limits against malformed code. A model's geometry is far smaller than the
// window and far shallower and shorter than these bounds.
const uint32_t kCodeWindow = 16u << 20;  // bytes of object data from its start
const int kMaxNesting = 32;              // nested sequences
const int32_t kWorkPerObject = 1 << 16;  // records plus triangles per object
const int32_t kWorkPerSearch = 1 << 20;  // the same for one whole search
const int32_t kMaxObjects = 1 << 17;     // an object count beyond this is garbage
const uint32_t kPage = 0x1000;
const int kTriangleBatch = 8;  // triangles read at once (kept small: it is on the stack of each nesting)

const double kEpsilon = 1e-10;
// Slack of the cheap rejection, metres: far above the rounding of the exact
// computation (well below a millimetre at these distances).
const double kRejectMargin = 1.0;
const double kInversePi = 1.0 / kPi;
const double kSqrt2 = 1.4142135623730951;

// Host memory known to be readable: [lo, hi).
struct ReadableRange {
  uint64_t lo, hi;
};

// The bounds of one object's trace and the reads already known to be safe.
struct TraceContext {
  const SurfaceProbe* probe;
  SurfaceProbe* out;
  uint64_t lo, hi;            // the window reads must stay in
  ReadableRange readable;     // last range probed readable
  uint64_t chunkLo, chunkHi;  // what chunk holds
  uint8_t chunk[256];
  int32_t work;               // what this object may still do
  int32_t* searchWork;        // what the search may still do
  int vertical;               // the probe is the walker's vertical ray
  double probeCosLatitude;    // cos of the probe's latitude
};

// Makes sure [address, end) is readable, probing as little as it can.
// Readability is a property of whole pages: probing the pages once spares a
// probe per record and per object. Memory readable only in part of a page
// (the tests' fake) is probed exactly. Nothing is unmapped during a search
// (it runs on the host's window thread), so the range stays valid for it.
int EnsureReadable(ReadableRange& r, uint64_t address, uint64_t end) {
  if (address >= r.lo && end <= r.hi) return 1;
  const uint64_t pageLo = address & ~static_cast<uint64_t>(kPage - 1);
  const uint64_t pageHi = (end + kPage - 1) & ~static_cast<uint64_t>(kPage - 1);
  if (pageHi <= 0x100000000ull &&
      HostIsReadable(static_cast<HostAddress>(pageLo), static_cast<uint32_t>(pageHi - pageLo))) {
    r.lo = pageLo;
    r.hi = pageHi;
    return 1;
  }
  if (end <= 0x100000000ull && HostIsReadable(static_cast<HostAddress>(address), static_cast<uint32_t>(end - address))) {
    r.lo = address;
    r.hi = end;
    return 1;
  }
  return 0;
}

// Copies size bytes at address when they lie in the window and are readable.
int ReadCode(TraceContext& c, uint64_t address, void* out, uint32_t size) {
  const uint64_t end = address + size;
  if (address < c.lo || end > c.hi || !EnsureReadable(c.readable, address, end)) return 0;
  return HostRead(static_cast<HostAddress>(address), out, size);
}

// Reads the chunk from address on: as much of it as is readable and in the window.
int RefillChunk(TraceContext& c, uint64_t address, uint32_t size) {
  c.chunkLo = c.chunkHi = 0;
  const uint64_t end = address + size;
  if (address < c.lo || end > c.hi || !EnsureReadable(c.readable, address, end)) return 0;
  uint64_t chunkEnd = address + sizeof c.chunk;
  if (chunkEnd > c.readable.hi) chunkEnd = c.readable.hi;
  if (chunkEnd > c.hi) chunkEnd = c.hi;
  if (!HostRead(static_cast<HostAddress>(address), c.chunk, static_cast<uint32_t>(chunkEnd - address))) return 0;
  c.chunkLo = address;
  c.chunkHi = chunkEnd;
  return 1;
}

// The size bytes of code at address (at most the chunk's size), valid until
// the next read, or null when they are outside the window or unreadable.
// Records are a few bytes each: they are served from a chunk read ahead.
const uint8_t* CodeAt(TraceContext& c, uint64_t address, uint32_t size) {
  if (address < c.chunkLo || address + size > c.chunkHi) {
    if (!RefillChunk(c, address, size)) return nullptr;
  }
  return c.chunk + (address - c.chunkLo);
}

int Spend(TraceContext& c, int32_t units) {
  if (c.work < units || *c.searchWork < units) {
    c.work = 0;
    return 0;
  }
  c.work -= units;
  *c.searchWork -= units;
  return 1;
}

float FloatAt(const uint8_t* bytes, uint32_t offset) {
  float f;
  std::memcpy(&f, bytes + offset, 4);
  return f;
}

int32_t I32At(const uint8_t* bytes, uint32_t offset) {
  int32_t v;
  std::memcpy(&v, bytes + offset, 4);
  return v;
}

// An offset in the probe's frame, either known or still to be computed from
// a reference point (latitude, longitude, altitude) plus a local addition.
struct LazyOffset {
  Vec3 value;
  int pending;
  Vec3 geo;
  Vec3 add;
  double horizontalFloor2;  // lower bound of the reference's squared horizontal distance; 0: none known
};

LazyOffset KnownOffset(const Vec3& v) {
  LazyOffset o = {};
  o.value = v;
  return o;
}

const Vec3& Resolve(LazyOffset& o, const SurfaceProbe& probe) {
  if (o.pending) {
    const Vec3 b = {probe.position.x, probe.position.y, kEarthRadius + probe.position.z};
    const Vec3 a = {o.geo.x, o.geo.y, o.geo.z + kEarthRadius};
    const Vec3 r = GeoToLocalDegrees(a, b);
    o.value = {r.x + o.add.x, r.y + o.add.y, r.z + o.add.z};
    o.pending = 0;
  }
  return o.value;
}

// A lower bound of the squared horizontal distance, in the probe's frame, of
// a point at the given latitude, longitude (degrees) and altitude; 0 when no
// cheap bound holds (the caller then computes exactly). The distance is
// R sin(theta) for the central angle theta; the haversine sum with
// sin x >= 2x/pi bounds sin^2(theta/2) from below, and theta <= |dLat| +
// |dLon| <= pi/2 gives sin(theta) >= sqrt(2) sin(theta/2).
double HorizontalFloor2(const TraceContext& c, double latitude, double longitude, double altitude) {
  if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(altitude) <= 1e6)) return 0.0;
  double dLon = longitude - c.probe->position.y;
  if (!(std::fabs(dLon) <= 540.0)) return 0.0;
  if (dLon > 180.0) dLon -= 360.0;
  if (dLon < -180.0) dLon += 360.0;
  const double dLat = std::fabs(latitude - c.probe->position.x) * kDegToRad;
  const double dLonRad = std::fabs(dLon) * kDegToRad;
  if (dLat + dLonRad > kHalfPi) return 0.0;
  double cosOther = c.probeCosLatitude - dLat;  // |d cos / d lat| <= 1
  if (cosOther < 0.0) cosOther = 0.0;
  const double a = dLat * kInversePi;
  const double b = dLonRad * kInversePi;
  const double halfSine2 = a * a + cosOther * c.probeCosLatitude * b * b;
  const double radius = kEarthRadius + altitude;
  return radius * radius * 2.0 * halfSine2;
}

// 1 when the sphere (centre relative to base, radius) cannot be met by the
// vertical probe: the base's horizontal distance exceeds the centre's
// (bounded by |x| + |z|) plus the enlarged radius and a margin.
int SphereOutOfReach(const LazyOffset& base, const Vec3& centre, double radius) {
  if (!base.pending || !(base.horizontalFloor2 > 0.0)) return 0;
  const double reach = std::fabs(centre.x) + std::fabs(centre.z) + kSqrt2 * std::fabs(radius) + kRejectMargin;
  return reach * reach < base.horizontalFloor2;
}

void TestTriangles(TraceContext& c, uint64_t first, int32_t n, const Vec3& offset) {
  float batch[kTriangleBatch][12];
  for (int32_t done = 0; done < n;) {
    int32_t k = n - done;
    if (k > kTriangleBatch) k = kTriangleBatch;
    if (!ReadCode(c, first + static_cast<uint64_t>(done) * kSurfaceTriangleSize, batch,
                  static_cast<uint32_t>(k) * kSurfaceTriangleSize))
      return;
    for (int32_t i = 0; i < k; ++i) {
      const double t = previous_surface::RayTriangleDistance(batch[i], c.probe->rayOrigin, c.probe->rayDirection, offset);
      if (t < c.out->best) c.out->best = t;
    }
    done += k;
  }
}

void Trace(TraceContext& c, uint64_t pc, const Vec3& inherited, int depth) {
  if (depth > kMaxNesting) return;
  LazyOffset reference = KnownOffset(inherited);
  LazyOffset current = reference;
  for (;;) {
    if (!Spend(c, 1)) return;
    const uint8_t* r = CodeAt(c, pc, 2);
    if (r == nullptr) return;
    uint16_t code;
    std::memcpy(&code, r, 2);
    const int64_t at = static_cast<int64_t>(pc);
    switch (code) {
      case kSurfaceOpCall: {
        if ((r = CodeAt(c, pc, kSurfaceCallLength)) == nullptr) return;
        const int64_t target = at + I32At(r, 2);
        if (target < 0) return;
        Resolve(current, *c.probe);
        Trace(c, static_cast<uint64_t>(target), current.value, depth + 1);
        if (c.work == 0) return;
        pc += kSurfaceCallLength;
        break;
      }
      case kSurfaceOpEnd:
        return;
      case kSurfaceOpReference: {
        if ((r = CodeAt(c, pc, kSurfaceReferenceRead)) == nullptr) return;
        reference = LazyOffset();
        reference.pending = 1;
        reference.geo = {FloatAt(r, 2), FloatAt(r, 6), FloatAt(r, 10)};
        if (c.vertical) reference.horizontalFloor2 = HorizontalFloor2(c, reference.geo.x, reference.geo.y, reference.geo.z);
        pc += kSurfaceReferenceLength;
        break;
      }
      case kSurfaceOpSphere: {
        if ((r = CodeAt(c, pc, kSphereRead)) == nullptr) return;
        uint16_t headerLength;
        std::memcpy(&headerLength, r + kSphereHeaderLength, 2);
        const Vec3 centre = {FloatAt(r, kSphereCentre), FloatAt(r, kSphereCentre + 4), FloatAt(r, kSphereCentre + 8)};
        const double radius = FloatAt(r, kSphereRadius);
        const double r2 = 2.0 * radius * radius;
        int hit = 0;
        if (reference.pending && SphereOutOfReach(reference, centre, radius)) {
          // The block is skipped; its offset is computed only if used later.
          current = reference;
          current.add = centre;
        } else {
          const Vec3& base = Resolve(reference, *c.probe);
          current = KnownOffset({base.x + centre.x, base.y + centre.y, base.z + centre.z});
          hit = previous_surface::RaySphereHit(c.probe->rayOrigin, c.probe->rayDirection, current.value, r2, nullptr, nullptr);
        }
        const int64_t next = hit ? at + headerLength : at + I32At(r, kSphereSkipOffset);
        // A block that leads back to its own record would never end.
        if (next < 0 || next == at) return;
        pc = static_cast<uint64_t>(next);
        break;
      }
      case kSurfaceOpTriangles: {
        if ((r = CodeAt(c, pc, kSurfaceTrianglesHeader)) == nullptr) return;
        const int32_t n = I32At(r, 2);
        const uint64_t first = pc + kSurfaceTrianglesHeader;
        // A count that is negative or runs past the window ends the sequence.
        if (n < 0 || first + static_cast<uint64_t>(n) * kSurfaceTriangleSize > c.hi) return;
        if (!Spend(c, n)) return;
        TestTriangles(c, first, n, Resolve(current, *c.probe));
        pc = first + static_cast<uint64_t>(n) * kSurfaceTriangleSize;
        break;
      }
      default:
        return;
    }
  }
}

// The search's part of a context: the probe and the budget of the search.
void BeginSearch(TraceContext& c, SurfaceProbe* probe, int32_t* searchWork) {
  c.probe = probe;
  c.out = probe;
  c.searchWork = searchWork;
  c.vertical = probe->rayOrigin.x == 0.0 && probe->rayOrigin.z == 0.0 && probe->rayDirection.x == 0.0 &&
               probe->rayDirection.y == -1.0 && probe->rayDirection.z == 0.0;
  c.probeCosLatitude = std::cos(probe->position.x * kDegToRad);
  if (!std::isfinite(c.probeCosLatitude)) c.vertical = 0;
}

// The object's part: its window of reads, from lo on, and its budget.
void BeginObject(TraceContext& c, uint64_t lo) {
  c.lo = lo;
  c.hi = lo + kCodeWindow;
  if (c.hi > 0x100000000ull) c.hi = 0x100000000ull;
  c.chunkLo = c.chunkHi = 0;
  c.work = kWorkPerObject;
}

}  // namespace detail

using namespace detail;

inline int RaySphereHit(const Vec3& o, const Vec3& d, const Vec3& c, double r2, double* t0, double* t1) {
  const Vec3 L = {c.x - o.x, c.y - o.y, c.z - o.z};
  const double l2 = Dot(L, L);
  const double tca = Dot(L, d);
  if (l2 >= r2 && tca < kEpsilon) return 0;
  const double disc = tca * tca + (r2 - l2);
  if (!(disc > kEpsilon)) return 0;
  const double root = std::sqrt(disc);
  if (t0) *t0 = tca - root;
  if (t1) *t1 = tca + root;
  return 1;
}

inline double RayTriangleDistance(const float triangle[12], const Vec3& o, const Vec3& d, const Vec3& offset) {
  Vec3 v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = {triangle[3 * i] + offset.x, triangle[3 * i + 1] + offset.y, triangle[3 * i + 2] + offset.z};
  }
  const Vec3 n = {triangle[9], triangle[10], triangle[11]};
  // Project onto the plane of the two axes other than the normal's dominant one.
  int axis = 0;
  double largest = std::fabs(n.x);
  if (std::fabs(n.y) > largest) {
    axis = 1;
    largest = std::fabs(n.y);
  }
  if (std::fabs(n.z) > largest) axis = 2;
  auto U = [axis](const Vec3& p) { return axis == 0 ? p.y : p.x; };
  auto V = [axis](const Vec3& p) { return axis == 2 ? p.y : p.z; };

  Vec3 a = v[0], b = v[1];
  const Vec3& cc = v[2];
  if ((V(b) - V(a)) * (U(b) - U(cc)) < (U(b) - U(a)) * (V(b) - V(cc))) {
    const Vec3 t = a;
    a = b;
    b = t;
  }
  const double denominator = Dot(n, d);
  if (denominator > -kEpsilon && denominator < kEpsilon) return kNoSurfaceHit;
  const double t = -(-Dot(n, a) + Dot(n, o)) / denominator;
  if (!(t >= kEpsilon && t <= kNoSurfaceHit)) return kNoSurfaceHit;
  const Vec3 p = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
  const Vec3* edges[3][2] = {{&a, &b}, {&b, &cc}, {&cc, &a}};
  for (const auto& e : edges) {
    const Vec3& e1 = *e[0];
    const Vec3& e2 = *e[1];
    if (!((U(e2) - U(e1)) * (V(e2) - V(p)) <= (V(e2) - V(e1)) * (U(e2) - U(p)))) return kNoSurfaceHit;
  }
  return t;
}

inline void TraceSurfaceCode(const ViewEngine* engine, HostAddress pc, const Vec3& inherited, SurfaceProbe* probe) {
  (void)engine;
  int32_t searchWork = kWorkPerSearch;
  TraceContext c = {};
  BeginSearch(c, probe, &searchWork);
  BeginObject(c, pc);
  Trace(c, pc, inherited, 0);
}

inline int FindWalkerSurface(const ViewEngine* engine, SurfaceProbe* probe) {
  probe->best = kNoSurfaceHit;
  const HostAddress header = engine->host.objectListAddress;
  if (header == 0 || !HostIsReadable(header, kObjectListHeaderSize)) return 0;
  const HostAddress array = HostReadU32(header + kObjectListArray);
  int32_t searchWork = kWorkPerSearch;
  TraceContext c = {};
  BeginSearch(c, probe, &searchWork);
  ReadableRange objects = {0, 0};
  const Vec3 origin = {0.0, 0.0, 0.0};
  // The host may change its list between frames, so the count is read anew
  // at every step.
  for (int32_t i = 0; i < kMaxObjects && i < HostReadI32(header + kObjectListCount) && searchWork > 0; ++i) {
    const uint64_t object = array + static_cast<uint64_t>(kSceneryObjectSize) * static_cast<uint32_t>(i);
    if (object + kSceneryObjectSize > 0x100000000ull) break;
    const HostAddress at = static_cast<HostAddress>(object);
    if (!EnsureReadable(objects, object, object + kSceneryObjectSize)) continue;
    const HostAddress block = FindSurfaceBlock(at);
    if (block == 0) continue;
    // The window of reads starts at the object's data (probed by FindSurfaceBlock).
    const HostAddress data = HostReadU32(at + kSceneryObjectData);
    BeginObject(c, data);
    Trace(c, block, origin, 0);
  }
  return 1;
}

}  // namespace previous_surface
