// The walker's surface search as it was before its reads became plain loads
// in place (copies of the host's bytes, chunks of 64 bytes, reads ahead),
// kept only for the tests that prove the module's search gives the same
// results bit for bit, natively and with the real seam. Not part of the
// module.
// It shares the live headers, host/host_layout.h above all (the object and
// block offsets), so a wrong constant there is wrong on both sides and
// these tests cannot see it: the e2e walker tests and the stand-in's
// scenery hold the layout. It can go, with its cases in
// surface_search_same_results_test.cpp and surface_search_win32_test.cpp,
// once a release has shipped the search without change since.
#pragma once
#include "engine/surface_search.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/platform_host.h"
#include "host/readable_extents.h"
#include "math/geodesy.h"
#include "math/units.h"
#include "math/vec3.h"

namespace previous_readahead {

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
  uint8_t chunk[64];          // a far object needs one or two of these
  int32_t work;               // what this object may still do
  int32_t* searchWork;        // what the search may still do
  int vertical;               // the probe is the walker's vertical ray
  double probeCosLatitude;    // cos of the probe's latitude
  Vec3 probeSphere;           // the probe's position on the sphere, for the conversions
};

// The regions known readable in this search: a few hold the list and the
// data of most scenes. Asked for after as many page probes as would cost
// about one question (a page probe also touches two cache lines).
const int kProbesPerExtentQuery = 32;
inline ReadableExtents g_extents;

// Makes sure [address, end) is readable, probing as little as it can.
// The region around it, learnt once without touching it, answers for all
// the objects inside. Else readability is a property of whole pages:
// probing the pages once spares a probe per record and per object. Memory
// readable only in part of a page (the tests' fake) is probed exactly.
// Nothing is unmapped during a search (it runs on the host's window
// thread), so the range stays valid for it.
inline int EnsureReadable(ReadableRange& r, uint64_t address, uint64_t end) {
  if (address >= r.lo && end <= r.hi) return 1;
  if (FindReadableExtent(&g_extents, address, end, &r.lo, &r.hi)) return 1;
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
inline int ReadCode(TraceContext& c, uint64_t address, void* out, uint32_t size) {
  const uint64_t end = address + size;
  if (address < c.lo || end > c.hi || !EnsureReadable(c.readable, address, end)) return 0;
  return HostRead(static_cast<HostAddress>(address), out, size);
}

// Reads the chunk from address on: as much of it as is readable and in the window.
inline int RefillChunk(TraceContext& c, uint64_t address, uint32_t size) {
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
inline const uint8_t* CodeAt(TraceContext& c, uint64_t address, uint32_t size) {
  if (address < c.chunkLo || address + size > c.chunkHi) {
    if (!RefillChunk(c, address, size)) return nullptr;
  }
  return c.chunk + (address - c.chunkLo);
}

inline int Spend(TraceContext& c, int32_t units) {
  if (c.work < units || *c.searchWork < units) {
    c.work = 0;
    return 0;
  }
  c.work -= units;
  *c.searchWork -= units;
  return 1;
}

inline float FloatAt(const uint8_t* bytes, uint32_t offset) {
  float f;
  std::memcpy(&f, bytes + offset, 4);
  return f;
}

inline int32_t I32At(const uint8_t* bytes, uint32_t offset) {
  int32_t v;
  std::memcpy(&v, bytes + offset, 4);
  return v;
}

// A reference point of the code (latitude, longitude, altitude) and, once
// computed, its position in the probe's frame.
struct ReferencePoint {
  Vec3 geo;
  double horizontalFloor2;  // lower bound of its squared horizontal distance; 0: none known
  int converted;
  Vec3 local;
};

// The reference offset and the current offset of one sequence. Either may
// still wait for the conversion of a reference point: the current one then
// is that point plus an addition. The current offset may lag one reference
// behind (a block skipped before the next reference), hence two points.
struct SequenceOffsets {
  ReferencePoint points[2];
  int reference;  // index of the reference's pending point, -1: referenceValue holds it
  Vec3 referenceValue;
  int current;  // index of the current offset's pending point, -1: currentValue holds it
  Vec3 currentAdd;
  Vec3 currentValue;
};

inline void BeginOffsets(SequenceOffsets& o, const Vec3& inherited) {
  o.reference = -1;
  o.referenceValue = inherited;
  o.current = -1;
  o.currentValue = inherited;
}

inline const Vec3& Converted(ReferencePoint& p, const TraceContext& c) {
  if (!p.converted) {
    const Vec3 a = {p.geo.x, p.geo.y, p.geo.z + kEarthRadius};
    p.local = GeoToLocalDegrees(a, c.probeSphere);
    p.converted = 1;
  }
  return p.local;
}

// The conversion plus zero, as a reference without addition always was
// computed (a -0 becomes +0).
inline const Vec3& ReferenceOffset(SequenceOffsets& o, const TraceContext& c) {
  if (o.reference >= 0) {
    const Vec3& r = Converted(o.points[o.reference], c);
    const double zero = 0.0;
    o.referenceValue = {r.x + zero, r.y + zero, r.z + zero};
    o.reference = -1;
  }
  return o.referenceValue;
}

inline const Vec3& CurrentOffset(SequenceOffsets& o, const TraceContext& c) {
  if (o.current >= 0) {
    const Vec3& r = Converted(o.points[o.current], c);
    o.currentValue = {r.x + o.currentAdd.x, r.y + o.currentAdd.y, r.z + o.currentAdd.z};
    o.current = -1;
  }
  return o.currentValue;
}

// A lower bound of the squared horizontal distance, in the probe's frame, of
// a point at the given latitude, longitude (degrees) and altitude; 0 when no
// cheap bound holds (the caller then computes exactly). The distance is
// R sin(theta) for the central angle theta; the haversine sum with
// sin x >= 2x/pi bounds sin^2(theta/2) from below, and theta <= |dLat| +
// |dLon| <= pi/2 gives sin(theta) >= sqrt(2) sin(theta/2).
inline double HorizontalFloor2(const TraceContext& c, double latitude, double longitude, double altitude) {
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
inline int SphereOutOfReach(const ReferencePoint& base, const Vec3& centre, double radius) {
  if (!(base.horizontalFloor2 > 0.0)) return 0;
  const double reach = std::fabs(centre.x) + std::fabs(centre.z) + kSqrt2 * std::fabs(radius) + kRejectMargin;
  return reach * reach < base.horizontalFloor2;
}

inline void TestTriangles(TraceContext& c, uint64_t first, int32_t n, const Vec3& offset) {
  float batch[kTriangleBatch][12];
  for (int32_t done = 0; done < n;) {
    int32_t k = n - done;
    if (k > kTriangleBatch) k = kTriangleBatch;
    if (!ReadCode(c, first + static_cast<uint64_t>(done) * kSurfaceTriangleSize, batch,
                  static_cast<uint32_t>(k) * kSurfaceTriangleSize))
      return;
    for (int32_t i = 0; i < k; ++i) {
      const double t = RayTriangleDistance(batch[i], c.probe->rayOrigin, c.probe->rayDirection, offset);
      if (t < c.out->best) c.out->best = t;
    }
    done += k;
  }
}

inline void Trace(TraceContext& c, uint64_t pc, const Vec3& inherited, int depth) {
  if (depth > kMaxNesting) return;
  SequenceOffsets o;
  BeginOffsets(o, inherited);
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
        const Vec3 offset = CurrentOffset(o, c);
        Trace(c, static_cast<uint64_t>(target), offset, depth + 1);
        if (c.work == 0) return;
        pc += kSurfaceCallLength;
        break;
      }
      case kSurfaceOpEnd:
        return;
      case kSurfaceOpReference: {
        if ((r = CodeAt(c, pc, kSurfaceReferenceRead)) == nullptr) return;
        // Never the point the current offset still waits for.
        const int slot = o.current >= 0 ? 1 - o.current : 0;
        ReferencePoint& p = o.points[slot];
        p.geo = {FloatAt(r, 2), FloatAt(r, 6), FloatAt(r, 10)};
        p.horizontalFloor2 = c.vertical ? HorizontalFloor2(c, p.geo.x, p.geo.y, p.geo.z) : 0.0;
        p.converted = 0;
        o.reference = slot;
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
        if (o.reference >= 0 && SphereOutOfReach(o.points[o.reference], centre, radius)) {
          // The block is skipped; its offset is computed only if used later.
          o.current = o.reference;
          o.currentAdd = centre;
        } else {
          const Vec3& base = ReferenceOffset(o, c);
          o.current = -1;
          o.currentValue = {base.x + centre.x, base.y + centre.y, base.z + centre.z};
          hit = RaySphereHit(c.probe->rayOrigin, c.probe->rayDirection, o.currentValue, r2, nullptr, nullptr);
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
        TestTriangles(c, first, n, CurrentOffset(o, c));
        pc = first + static_cast<uint64_t>(n) * kSurfaceTriangleSize;
        break;
      }
      default:
        return;
    }
  }
}

// The search's part of a context: the probe and the budget of the search.
inline void BeginSearch(TraceContext& c, SurfaceProbe* probe, int32_t* searchWork) {
  c.probe = probe;
  c.out = probe;
  c.searchWork = searchWork;
  c.vertical = probe->rayOrigin.x == 0.0 && probe->rayOrigin.z == 0.0 && probe->rayDirection.x == 0.0 &&
               probe->rayDirection.y == -1.0 && probe->rayDirection.z == 0.0;
  c.probeCosLatitude = std::cos(probe->position.x * kDegToRad);
  c.probeSphere = {probe->position.x, probe->position.y, kEarthRadius + probe->position.z};
  if (!std::isfinite(c.probeCosLatitude)) c.vertical = 0;
}

// The object's part: its window of reads, from lo on, and its budget.
inline void BeginObject(TraceContext& c, uint64_t lo) {
  c.lo = lo;
  c.hi = lo + kCodeWindow;
  if (c.hi > 0x100000000ull) c.hi = 0x100000000ull;
  c.chunkLo = c.chunkHi = 0;
  c.work = kWorkPerObject;
}

// Scenery data lies far apart in memory, and each object's reads depend on
// the one before (its pointer, its directory, its code): one cache miss
// after the other. The search asks for the memory of objects ahead early,
// so that their misses overlap: kLookahead objects ahead the directory's
// head, half as far ahead the code its first entry leads to (read from that
// head, by then in the cache), a quarter as far ahead the record past the
// block of a code that starts with a reference and a bounding sphere, where
// the search goes on when the sphere is far. These are hints only
// (HostPrefetch, which never faults); the reads ahead (the object's record,
// its directory's head, the code's first records) are probed as in the
// search itself. Nothing they find decides a
// result: the search reads and probes every object as before.
const int kLookahead = 16;

struct Lookahead {
  ReadableRange objects;      // probed for the records ahead
  ReadableRange data;         // probed for the directories ahead
  HostAddress dataOf[kLookahead];  // each object's data pointer, 0: none
  HostAddress codeOf[kLookahead];  // the code its first entry leads to, 0: none
};

// The record of object i ahead: its data pointer kept, its directory asked for.
inline void LookFar(Lookahead& a, HostAddress array, int32_t i) {
  const uint64_t object = array + static_cast<uint64_t>(kSceneryObjectSize) * static_cast<uint32_t>(i);
  HostAddress data = 0;
  if (object + kSceneryObjectSize <= 0x100000000ull && EnsureReadable(a.objects, object, object + kSceneryObjectSize))
    data = HostReadU32(static_cast<HostAddress>(object) + kSceneryObjectData);
  a.dataOf[i % kLookahead] = data;
  if (data == 0) return;
  HostPrefetch(data + kBlockDirectory);
  HostPrefetch(data + kBlockDirectory + kBlockDirectoryHead - 1);
}

// Object i, nearer: the code its directory's first entry leads to asked for.
inline void LookNear(Lookahead& a, int32_t i) {
  const HostAddress data = a.dataOf[i % kLookahead];
  a.codeOf[i % kLookahead] = 0;
  if (data == 0 || !EnsureReadable(a.data, data, static_cast<uint64_t>(data) + kSceneryDataProbe)) return;
  uint8_t head[kBlockDirectoryHead];
  HostRead(data + kBlockDirectory, head, sizeof head);
  uint32_t offset;
  std::memcpy(&offset, head + 12, 4);
  if (std::memcmp(head, "PNTR", 4) != 0 || std::memcmp(head + 8, "BLCK", 4) != 0) return;
  const HostAddress code = data + kBlockDirectory + 8 + offset;
  a.codeOf[i % kLookahead] = code;
  HostPrefetch(code);
  HostPrefetch(code + 63);
}

// Object i, nearer still: the record past its first block asked for.
inline void LookNearer(Lookahead& a, int32_t i) {
  const HostAddress code = a.codeOf[i % kLookahead];
  const uint32_t size = kSurfaceReferenceLength + kSphereRead;
  if (code == 0 || !EnsureReadable(a.data, code, static_cast<uint64_t>(code) + size)) return;
  uint8_t head[kSurfaceReferenceLength + kSphereRead];
  HostRead(code, head, size);
  uint16_t first, second;
  std::memcpy(&first, head, 2);
  std::memcpy(&second, head + kSurfaceReferenceLength, 2);
  if (first != kSurfaceOpReference || second != kSurfaceOpSphere) return;
  HostPrefetch(code + kSurfaceReferenceLength + static_cast<uint32_t>(I32At(head + kSurfaceReferenceLength, kSphereSkipOffset)));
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
  BeginReadableExtents(&g_extents, kProbesPerExtentQuery);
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
  BeginReadableExtents(&g_extents, kProbesPerExtentQuery);
  TraceContext c = {};
  BeginSearch(c, probe, &searchWork);
  ReadableRange objects = {0, 0};
  const Vec3 origin = {0.0, 0.0, 0.0};
  Lookahead ahead = {};
  const int lookahead = HostPrefetchHelps();
  int32_t looked = 0;
  // The host may change its list between frames, so the count is read anew
  // at every step.
  for (int32_t i = 0; i < kMaxObjects && i < HostReadI32(header + kObjectListCount) && searchWork > 0; ++i) {
    if (lookahead) {
      const int32_t count = HostReadI32(header + kObjectListCount);
      for (; looked < kMaxObjects && looked < count && looked <= i + kLookahead - 1; ++looked) LookFar(ahead, array, looked);
      if (i + kLookahead / 2 < looked) LookNear(ahead, i + kLookahead / 2);
      if (i + kLookahead / 4 < looked) LookNearer(ahead, i + kLookahead / 4);
    }
    const uint64_t object = array + static_cast<uint64_t>(kSceneryObjectSize) * static_cast<uint32_t>(i);
    if (object + kSceneryObjectSize > 0x100000000ull) break;
    if (!EnsureReadable(objects, object, object + kSceneryObjectSize)) continue;
    const HostAddress data = HostReadU32(static_cast<HostAddress>(object) + kSceneryObjectData);
    // The data's probe also covers the code that lies in the same pages,
    // as the code of small objects does.
    if (data == 0 || !EnsureReadable(c.readable, data, static_cast<uint64_t>(data) + kSceneryDataProbe)) continue;
    // The tag, the count and the first entry: the memory of most objects is
    // touched by the search only here and in its code, cache line by line.
    uint8_t directory[kBlockDirectoryHead];
    HostRead(data + kBlockDirectory, directory, sizeof directory);
    const HostAddress block =
        FindBlockInDirectory(data + kBlockDirectory, directory, sizeof directory, kBlockDirectoryProbed);
    if (block == 0) continue;
    // The window of reads starts at the object's data.
    BeginObject(c, data);
    Trace(c, block, origin, 0);
  }
  return 1;
}

}  // namespace previous_readahead
