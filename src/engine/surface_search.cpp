// The walker's surface search. The geometry code is the host's data, read in
// place while the user flies: every read is bounded to a window of the
// object's data and probed, nesting and work are bounded, so a malformed or
// cyclic sequence ends instead of reading astray or running forever.
//
// Each object costs one probe at most (readability is judged by whole pages
// or learnt for whole regions, and remembered across objects) and a few
// small reads: its data pointer, the head of its block directory and its
// code. Inside a range known readable the reads are plain loads through the
// seam's pointer to it (HostBytes), bounds checked once per record or run
// of triangles; a copy is made only where the seam gives no pointer.
//
// Most objects of the list stand far from the walker. Their reference point
// is only turned into a local offset when a bounding sphere cannot be
// rejected by a cheap lower bound of its horizontal distance: for the
// vertical probe ray a sphere is met exactly when that distance is below the
// sphere's (enlarged) radius, so the result is the same as with the full
// conversion, without its trigonometry for every far object.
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
#include "math/magnitude.h"
#include "math/units.h"
#include "math/vec3.h"

namespace {

// Limits against malformed code. A model's geometry is far smaller than the
// window and far shallower and shorter than these bounds.
const uint32_t kCodeWindow = 16u << 20;  // bytes of object data from its start
const int kMaxNesting = 32;              // nested sequences
const int32_t kWorkPerObject = 1 << 16;  // records plus triangles per object
const int32_t kWorkPerSearch = 1 << 20;  // the same for one whole search
const int32_t kMaxObjects = 1 << 17;     // an object count beyond this is garbage
const uint32_t kPage = 0x1000;
const int kTriangleBatch = 8;  // triangles read at once (kept small: it is on the stack of each nesting)
// The most any record's fields take (a bounding sphere's).
const uint32_t kLongestRecordRead = 26;
static_assert(kLongestRecordRead >= kSphereRead && kLongestRecordRead >= kSurfaceReferenceRead &&
                  kLongestRecordRead >= kSurfaceCallLength && kLongestRecordRead >= kSurfaceTrianglesHeader,
              "one check covers every record's fields");

const double kEpsilon = 1e-10;
// Slack of the cheap rejection, metres: far above the rounding of the exact
// computation (well below a millimetre at these distances).
const double kRejectMargin = 1.0;
const double kInversePi = 1.0 / kPi;
const double kSqrt2 = 1.4142135623730951;

// Host memory known to be readable: span bytes from lo, ending within
// 4 GB, and the seam's pointer to lo (null: reads are copied). Held and
// checked as 32-bit offsets: the host's address space is 32-bit, and in
// the 32-bit module each 64-bit compare costs two instructions and two of
// its few registers, in the checks that every object's reads make.
struct ReadableRange {
  uint32_t lo, span;
  const uint8_t* bytes;
};

// Bytes of code that reads may use in place: [lo, hi) at bytes.
struct CodeView {
  uint64_t lo, hi;
  const uint8_t* bytes;
};

// The bounds of one object's trace and the reads already known to be safe.
struct TraceContext {
  const SurfaceProbe* probe;
  SurfaceProbe* out;
  uint64_t lo, hi;            // the window reads must stay in
  ReadableRange readable;     // last range probed readable
  CodeView view;              // the readable part of the window, or the chunk
  uint8_t chunk[64];          // a copy where the seam gives no pointer
  int32_t work;               // what this object may still do, within what the search may
  int32_t workGiven;          // what the object was given, less what a refused spending left
  int32_t searchWork;         // what the search may still do, less the object's spending
  int vertical;               // the probe is the walker's vertical ray
  double probeCosLatitude;    // cos of the probe's latitude
  Vec3 probeSphere;           // the probe's position on the sphere, for the conversions
};

// The regions known readable in this search: a few hold the list and the
// data of most scenes. Asked for after as many page probes as would cost
// about one question (a page probe also touches two cache lines).
const int kProbesPerExtentQuery = 32;
ReadableExtents g_extents;

// Makes sure [address, end) is readable, probing as little as it can.
// The region around it, learnt once without touching it, answers for all
// the objects inside. Else readability is a property of whole pages:
// probing the pages once spares a probe per record and per object. Memory
// readable only in part of a page (the tests' fake) is probed exactly.
// Nothing is unmapped during a search (it runs on the host's window
// thread), so the range stays valid for it.
int Known(ReadableRange& r, uint64_t lo, uint64_t hi) {
  // A range of all 4 GB would not fit the span: its last byte is left out.
  const uint64_t span = hi - lo < 0xFFFFFFFFull ? hi - lo : 0xFFFFFFFFull;
  r.lo = static_cast<uint32_t>(lo);
  r.span = static_cast<uint32_t>(span);
  r.bytes = HostBytes(r.lo, r.span);
  return 1;
}

int LearnReadable(ReadableRange& r, uint64_t address, uint64_t end) {
  uint64_t lo, hi;
  if (FindReadableExtent(&g_extents, address, end, &lo, &hi)) return Known(r, lo, hi);
  const uint64_t pageLo = address & ~static_cast<uint64_t>(kPage - 1);
  const uint64_t pageHi = (end + kPage - 1) & ~static_cast<uint64_t>(kPage - 1);
  if (pageHi <= 0x100000000ull &&
      HostIsReadable(static_cast<HostAddress>(pageLo), static_cast<uint32_t>(pageHi - pageLo)))
    return Known(r, pageLo, pageHi);
  if (end <= 0x100000000ull && HostIsReadable(static_cast<HostAddress>(address), static_cast<uint32_t>(end - address)))
    return Known(r, address, end);
  return 0;
}

// 1 when r holds [address, address + size), for size >= 1: an address
// below lo wraps to an offset of at least the span.
inline int Holds(const ReadableRange& r, uint64_t address, uint32_t size) {
  if ((address >> 32) != 0) return 0;
  const uint32_t offset = static_cast<uint32_t>(address) - r.lo;
  return offset < r.span && size <= r.span - offset;
}

inline int EnsureReadable(ReadableRange& r, uint64_t address, uint32_t size) {
  if (Holds(r, address, size)) return 1;
  return LearnReadable(r, address, address + size);
}

// The size bytes at address in place when r holds them and the seam gave a
// pointer, else null (the caller then probes or copies).
inline const uint8_t* InPlace(const ReadableRange& r, uint64_t address, uint32_t size) {
  if (r.bytes == nullptr || !Holds(r, address, size)) return nullptr;
  return r.bytes + (static_cast<uint32_t>(address) - r.lo);
}

// The same after making sure of the range: 1 and *bytes (null where only a
// copy can serve) when [address, address + size) is readable, else 0.
// Inside the range known a single check.
inline int ReadableBytes(ReadableRange& r, uint64_t address, uint32_t size, const uint8_t** bytes) {
  if ((*bytes = InPlace(r, address, size)) != nullptr) return 1;
  if (address + size > 0x100000000ull || !EnsureReadable(r, address, size)) return 0;
  *bytes = InPlace(r, address, size);
  return 1;
}

// Copies size bytes at address when they lie in the window and are readable.
int ReadCode(TraceContext& c, uint64_t address, void* out, uint32_t size) {
  const uint64_t end = address + size;
  if (address < c.lo || end > c.hi || !EnsureReadable(c.readable, address, size)) return 0;
  return HostRead(static_cast<HostAddress>(address), out, size);
}

// Sets the view to the readable range around address, clipped to the
// window: in place where the seam gives a pointer, else a chunk copied from
// address on. 0 when [address, address + size) is outside the window or
// unreadable.
int RefillView(TraceContext& c, uint64_t address, uint32_t size) {
  c.view.lo = c.view.hi = 0;
  const uint64_t end = address + size;
  if (address < c.lo || end > c.hi || !EnsureReadable(c.readable, address, size)) return 0;
  const uint64_t readableHi = static_cast<uint64_t>(c.readable.lo) + c.readable.span;
  const uint64_t lo = c.readable.lo > c.lo ? c.readable.lo : c.lo;
  const uint64_t hi = readableHi < c.hi ? readableHi : c.hi;
  if (c.readable.bytes != nullptr) {
    c.view.lo = lo;
    c.view.hi = hi;
    c.view.bytes = c.readable.bytes + (lo - c.readable.lo);
    return 1;
  }
  uint64_t chunkEnd = address + sizeof c.chunk;
  if (chunkEnd > hi) chunkEnd = hi;
  if (!HostRead(static_cast<HostAddress>(address), c.chunk, static_cast<uint32_t>(chunkEnd - address))) return 0;
  c.view.lo = address;
  c.view.hi = chunkEnd;
  c.view.bytes = c.chunk;
  return 1;
}

// The size bytes of code at address (at most the chunk's size), valid until
// the next read, or null when they are outside the window or unreadable.
// One check per record while it lies in the view.
inline const uint8_t* CodeAt(TraceContext& c, uint64_t address, uint32_t size) {
  if (address < c.view.lo || address + size > c.view.hi) {
    if (!RefillView(c, address, size)) return nullptr;
  }
  return c.view.bytes + (address - c.view.lo);
}

// One counter for both budgets: the object's is given as no more than the
// search's, which pays for it when the object ends (EndObject).
inline int Spend(TraceContext& c, int32_t units) {
  if (c.work < units) {
    c.workGiven -= c.work;
    c.work = 0;
    return 0;
  }
  c.work -= units;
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

void BeginOffsets(SequenceOffsets& o, const Vec3& inherited) {
  o.reference = -1;
  o.referenceValue = inherited;
  o.current = -1;
  o.currentValue = inherited;
}

const Vec3& Converted(ReferencePoint& p, const TraceContext& c) {
  if (!p.converted) {
    const Vec3 a = {p.geo.x, p.geo.y, p.geo.z + kEarthRadius};
    p.local = GeoToLocalDegrees(a, c.probeSphere);
    p.converted = 1;
  }
  return p.local;
}

// The conversion plus zero, as a reference without addition always was
// computed (a -0 becomes +0).
const Vec3& ReferenceOffset(SequenceOffsets& o, const TraceContext& c) {
  if (o.reference >= 0) {
    const Vec3& r = Converted(o.points[o.reference], c);
    const double zero = 0.0;
    o.referenceValue = {r.x + zero, r.y + zero, r.z + zero};
    o.reference = -1;
  }
  return o.referenceValue;
}

const Vec3& CurrentOffset(SequenceOffsets& o, const TraceContext& c) {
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
double HorizontalFloor2(const TraceContext& c, double latitude, double longitude, double altitude) {
  if (!(Abs(latitude) <= 90.0) || !(Abs(altitude) <= 1e6)) return 0.0;
  double dLon = longitude - c.probe->position.y;
  if (!(Abs(dLon) <= 540.0)) return 0.0;
  if (dLon > 180.0) dLon -= 360.0;
  if (dLon < -180.0) dLon += 360.0;
  const double dLat = Abs(latitude - c.probe->position.x) * kDegToRad;
  const double dLonRad = Abs(dLon) * kDegToRad;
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
int SphereOutOfReach(const ReferencePoint& base, const Vec3& centre, double radius) {
  if (!(base.horizontalFloor2 > 0.0)) return 0;
  const double reach = Abs(centre.x) + Abs(centre.z) + kSqrt2 * Abs(radius) + kRejectMargin;
  return reach * reach < base.horizontalFloor2;
}

void TestTriangles(TraceContext& c, uint64_t first, int32_t n, const Vec3& offset) {
  const uint64_t end = first + static_cast<uint64_t>(n) * kSurfaceTriangleSize;
  // All of them in place: one check for the run.
  if (c.view.bytes != c.chunk && first >= c.view.lo && end <= c.view.hi) {
    const uint8_t* at = c.view.bytes + (first - c.view.lo);
    for (int32_t i = 0; i < n; ++i, at += kSurfaceTriangleSize) {
      float triangle[12];
      std::memcpy(triangle, at, sizeof triangle);
      const double t = RayTriangleDistance(triangle, c.probe->rayOrigin, c.probe->rayDirection, offset);
      if (t < c.out->best) c.out->best = t;
    }
    return;
  }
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

void Trace(TraceContext& c, uint64_t pc, const Vec3& inherited, int depth) {
  if (depth > kMaxNesting) return;
  SequenceOffsets o;
  BeginOffsets(o, inherited);
  for (;;) {
    if (!Spend(c, 1)) return;
    // Inside the view every field of any record is there: one check.
    const uint8_t* r;
    const int whole = pc >= c.view.lo && pc + kLongestRecordRead <= c.view.hi;
    if (whole)
      r = c.view.bytes + (pc - c.view.lo);
    else if ((r = CodeAt(c, pc, 2)) == nullptr)
      return;
    uint16_t code;
    std::memcpy(&code, r, 2);
    const int64_t at = static_cast<int64_t>(pc);
    switch (code) {
      case kSurfaceOpCall: {
        if (!whole && (r = CodeAt(c, pc, kSurfaceCallLength)) == nullptr) return;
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
        if (!whole && (r = CodeAt(c, pc, kSurfaceReferenceRead)) == nullptr) return;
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
        if (!whole && (r = CodeAt(c, pc, kSphereRead)) == nullptr) return;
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
        if (!whole && (r = CodeAt(c, pc, kSurfaceTrianglesHeader)) == nullptr) return;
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

// Most objects of a scene stand far from the walker, and their code opens
// with a reference point and a bounding sphere around all of it: the
// sphere is out of reach, its skip leads to the end, and the object is done.
// Such an object is decided here from the bytes in place, without a trace
// of its own: the same records read, the same decisions, the same work
// spent (one unit a record, from the search's budget as EndObject pays it).
// Anything else, or any of it not in place, is left to Trace from the start
// of the code (nothing here has changed the context then). 1 when the
// object is done.
inline int FarObjectDone(TraceContext& c, HostAddress lo, HostAddress pc) {
  const uint32_t opening = kSurfaceReferenceLength + kSphereRead;
  // The object's window and budget as BeginObject would give them. The
  // window's cut at 4 GB is kept by the readable range, which ends there
  // at the latest; a pc below lo wraps to an offset beyond the window.
  if (!c.vertical || c.searchWork < 3 || pc - lo > kCodeWindow - opening) return 0;
  const uint8_t* r = InPlace(c.readable, pc, opening);
  if (r == nullptr) return 0;
  uint16_t first, second;
  std::memcpy(&first, r, 2);
  std::memcpy(&second, r + kSurfaceReferenceLength, 2);
  if (first != kSurfaceOpReference || second != kSurfaceOpSphere) return 0;
  ReferencePoint base;
  base.horizontalFloor2 = HorizontalFloor2(c, FloatAt(r, 2), FloatAt(r, 6), FloatAt(r, 10));
  const uint8_t* sphere = r + kSurfaceReferenceLength;
  const Vec3 centre = {FloatAt(sphere, kSphereCentre), FloatAt(sphere, kSphereCentre + 4),
                       FloatAt(sphere, kSphereCentre + 8)};
  if (!SphereOutOfReach(base, centre, FloatAt(sphere, kSphereRadius))) return 0;
  const int64_t at = static_cast<int64_t>(pc) + kSurfaceReferenceLength;
  const int64_t next = at + I32At(sphere, kSphereSkipOffset);
  const int64_t nextOffset = next - static_cast<int64_t>(lo);
  if (nextOffset < 0 || nextOffset > static_cast<int64_t>(kCodeWindow - 2) || next == at) return 0;
  const uint8_t* end = InPlace(c.readable, static_cast<uint64_t>(next), 2);
  uint16_t code;
  if (end == nullptr) return 0;
  std::memcpy(&code, end, 2);
  if (code != kSurfaceOpEnd) return 0;
  c.searchWork -= 3;
  return 1;
}

// The search's part of a context: the probe and the budget of the search.
void BeginSearch(TraceContext& c, SurfaceProbe* probe) {
  c.probe = probe;
  c.out = probe;
  c.searchWork = kWorkPerSearch;
  c.vertical = probe->rayOrigin.x == 0.0 && probe->rayOrigin.z == 0.0 && probe->rayDirection.x == 0.0 &&
               probe->rayDirection.y == -1.0 && probe->rayDirection.z == 0.0;
  c.probeCosLatitude = std::cos(probe->position.x * kDegToRad);
  c.probeSphere = {probe->position.x, probe->position.y, kEarthRadius + probe->position.z};
  if (!std::isfinite(c.probeCosLatitude)) c.vertical = 0;
}

// The object's part: its window of reads, from lo on, and its budget.
void BeginObject(TraceContext& c, uint64_t lo) {
  c.lo = lo;
  c.hi = lo + kCodeWindow;
  if (c.hi > 0x100000000ull) c.hi = 0x100000000ull;
  c.view.lo = c.view.hi = 0;
  c.work = c.workGiven = kWorkPerObject < c.searchWork ? kWorkPerObject : c.searchWork;
}

// What the object spent, paid from the search's budget.
void EndObject(TraceContext& c) { c.searchWork -= c.workGiven - c.work; }

// Scenery data lies far apart in memory, and each object's reads depend on
// the one before (its pointer, its directory, its code): one cache miss
// after the other. The search asks for the memory of objects ahead early,
// so that their misses overlap: kLookahead objects ahead the directory's
// head, half as far ahead the code its first entry leads to (read from that
// head, by then in the cache), a quarter as far ahead the record past the
// block of a code that starts with a reference and a bounding sphere, where
// the search goes on when the sphere is far. These are hints only
// (HostPrefetchEach, which never faults); the reads ahead (the object's record,
// its directory's head, the code's first records) are probed as in the
// search itself. The search reads and probes every object's record and data
// as before; of what the reads ahead found it takes only the first block
// decoded from the object's directory, for the same object and data
// pointer: the same bytes, read in the same step, decide the same block.
const int kLookahead = 32;

struct Lookahead {
  ReadableRange objects;      // probed for the records ahead
  ReadableRange data;         // probed for the directories ahead
  // Asked for at once after each object's look ahead: two lines a record
  // ahead (all kLookahead of them at the start), two and one nearer.
  HostAddress lines[2 * kLookahead + 3];
  int asked;
  HostAddress dataOf[kLookahead];  // each object's data pointer, 0: none
  HostAddress codeOf[kLookahead];  // the code its first entry leads to, 0: none
  // The object whose codeOf is its surface block (FirstBlock's quick case),
  // so that its own turn does not decode its directory again; -1: none.
  // Both entries of the object stay until the reads ahead reach the object
  // kLookahead further on.
  int32_t blockFor[kLookahead];
};

// The record of object i ahead: its data pointer kept, its directory asked for.
// Asks for the lines of [address, address + size) (two at most).
inline void AskFor(Lookahead& a, HostAddress address, uint32_t size) {
  a.lines[a.asked++] = address;
  if ((address ^ (address + size - 1)) >= 64) a.lines[a.asked++] = address + size - 1;
}

void LookFar(Lookahead& a, HostAddress array, int32_t i) {
  const uint64_t object = array + static_cast<uint64_t>(kSceneryObjectSize) * static_cast<uint32_t>(i);
  HostAddress data = 0;
  const uint8_t* record;
  if (ReadableBytes(a.objects, object, kSceneryObjectSize, &record)) {
    if (record != nullptr)
      std::memcpy(&data, record + kSceneryObjectData, 4);
    else
      data = HostReadU32(static_cast<HostAddress>(object) + kSceneryObjectData);
  }
  a.dataOf[i % kLookahead] = data;
  if (data == 0) return;
  // Where a region known holds it, asked for in place, without a call.
  const uint8_t* head = KnownReadableBytes(&g_extents, data + kBlockDirectory, kBlockDirectoryHead);
  if (head != nullptr) {
    __builtin_prefetch(head);
    __builtin_prefetch(head + kBlockDirectoryHead - 1);
    return;
  }
  AskFor(a, data + kBlockDirectory, kBlockDirectoryHead);
}

// Object i, nearer: the code its directory's first entry leads to asked for.
void LookNear(Lookahead& a, int32_t i) {
  const HostAddress data = a.dataOf[i % kLookahead];
  a.codeOf[i % kLookahead] = 0;
  a.blockFor[i % kLookahead] = -1;
  const uint8_t* bytes;
  if (data == 0 || !ReadableBytes(a.data, data, kSceneryDataProbe, &bytes)) return;
  uint8_t copy[kBlockDirectoryHead];
  const uint8_t* head = bytes != nullptr ? bytes + kBlockDirectory : nullptr;
  if (head == nullptr) {
    HostRead(data + kBlockDirectory, copy, sizeof copy);
    head = copy;
  }
  int32_t n;
  uint32_t offset;
  if (!FirstBlockEntry(head, &n, &offset)) return;
  const HostAddress code = FirstEntryBlock(data + kBlockDirectory, offset);
  a.codeOf[i % kLookahead] = code;
  if (n > 0 && offset != 0) a.blockFor[i % kLookahead] = i;
  const uint8_t* at = InPlace(a.data, code, 64);
  if (at != nullptr)
    __builtin_prefetch(at);
  else
    AskFor(a, code, 64);
}

// Object i, nearer still: the record past its first block asked for.
void LookNearer(Lookahead& a, int32_t i) {
  const HostAddress code = a.codeOf[i % kLookahead];
  const uint32_t size = kSurfaceReferenceLength + kSphereRead;
  const uint8_t* head;
  if (code == 0 || !ReadableBytes(a.data, code, size, &head)) return;
  uint8_t copy[kSurfaceReferenceLength + kSphereRead];
  if (head == nullptr) {
    HostRead(code, copy, size);
    head = copy;
  }
  uint16_t first, second;
  std::memcpy(&first, head, 2);
  std::memcpy(&second, head + kSurfaceReferenceLength, 2);
  if (first != kSurfaceOpReference || second != kSurfaceOpSphere) return;
  const HostAddress next =
      code + kSurfaceReferenceLength + static_cast<uint32_t>(I32At(head + kSurfaceReferenceLength, kSphereSkipOffset));
  const uint8_t* at = InPlace(a.data, next, 1);
  if (at != nullptr)
    __builtin_prefetch(at);
  else
    a.lines[a.asked++] = next;
}

// The "BLCK" block of a directory whose first size bytes are at bytes:
// where its first entry is that block, as most objects' is, found here;
// else by the directory's full lookup.
inline HostAddress FirstBlock(HostAddress directory, const uint8_t* bytes, uint32_t size) {
  int32_t n;
  uint32_t offset;
  if (FirstBlockEntry(bytes, &n, &offset) && n > 0 && offset != 0) return FirstEntryBlock(directory, offset);
  return FindBlockInDirectory(directory, bytes, size, kBlockDirectoryProbed);
}

// The list's object count, read anew at every step of the walk: in place
// when the seam gives a pointer.
inline int32_t ObjectCount(HostAddress header, const uint8_t* list) {
  if (list == nullptr) return HostReadI32(header + kObjectListCount);
  int32_t count;
  std::memcpy(&count, list + kObjectListCount, 4);
  return count;
}

}  // namespace

int RaySphereHit(const Vec3& o, const Vec3& d, const Vec3& c, double r2, double* t0, double* t1) {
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

double RayTriangleDistance(const float triangle[12], const Vec3& o, const Vec3& d, const Vec3& offset) {
  Vec3 v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = {triangle[3 * i] + offset.x, triangle[3 * i + 1] + offset.y, triangle[3 * i + 2] + offset.z};
  }
  const Vec3 n = {triangle[9], triangle[10], triangle[11]};
  // Project onto the plane of the two axes other than the normal's dominant one.
  int axis = 0;
  double largest = Abs(n.x);
  if (Abs(n.y) > largest) {
    axis = 1;
    largest = Abs(n.y);
  }
  if (Abs(n.z) > largest) axis = 2;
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

void TraceSurfaceCode(const ViewEngine* engine, HostAddress pc, const Vec3& inherited, SurfaceProbe* probe) {
  (void)engine;
  BeginReadableExtents(&g_extents, kProbesPerExtentQuery);
  TraceContext c = {};
  BeginSearch(c, probe);
  BeginObject(c, pc);
  Trace(c, pc, inherited, 0);
}

int FindWalkerSurface(const ViewEngine* engine, SurfaceProbe* probe) {
  probe->best = kNoSurfaceHit;
  const HostAddress header = engine->host.objectListAddress;
  if (header == 0 || !HostIsReadable(header, kObjectListHeaderSize)) return 0;
  const uint8_t* list = HostBytes(header, kObjectListHeaderSize);
  const HostAddress array = HostReadU32(header + kObjectListArray);
  BeginReadableExtents(&g_extents, kProbesPerExtentQuery);
  TraceContext c = {};
  BeginSearch(c, probe);
  ReadableRange objects = {0, 0, nullptr};
  const Vec3 origin = {0.0, 0.0, 0.0};
  Lookahead ahead = {};
  for (int k = 0; k < kLookahead; ++k) ahead.blockFor[k] = -1;
  const int lookahead = HostPrefetchHelps();
  int32_t far = 0;
  // The host may change its list between frames, so the count is read anew
  // at every step.
  for (int32_t i = 0; i < kMaxObjects && i < ObjectCount(header, list) && c.searchWork > 0; ++i) {
    if (lookahead) {
      const int32_t count = ObjectCount(header, list);
      for (; far < kMaxObjects && far < count && far <= i + kLookahead - 1; ++far) LookFar(ahead, array, far);
      if (i + kLookahead / 2 < far) LookNear(ahead, i + kLookahead / 2);
      if (i + kLookahead / 4 < far) LookNearer(ahead, i + kLookahead / 4);
      if (ahead.asked > 0) HostPrefetchEach(ahead.lines, ahead.asked);
      ahead.asked = 0;
    }
    const uint64_t object = array + static_cast<uint64_t>(kSceneryObjectSize) * static_cast<uint32_t>(i);
    if (object + kSceneryObjectSize > 0x100000000ull) break;
    const uint8_t* record;
    if (!ReadableBytes(objects, object, kSceneryObjectSize, &record)) continue;
    HostAddress data;
    if (record != nullptr)
      std::memcpy(&data, record + kSceneryObjectData, 4);
    else
      data = HostReadU32(static_cast<HostAddress>(object) + kSceneryObjectData);
    // The data's probe also covers the code that lies in the same pages,
    // as the code of small objects does.
    const uint8_t* bytes;
    if (data == 0 || !ReadableBytes(c.readable, data, kSceneryDataProbe, &bytes)) continue;
    // The tag, the count and the first entry: the memory of most objects is
    // touched by the search only here and in its code, cache line by line.
    // Decoded already where the reads ahead found the quick case.
    HostAddress block;
    const int slot = i % kLookahead;
    if (lookahead && ahead.blockFor[slot] == i && ahead.dataOf[slot] == data) {
      block = ahead.codeOf[slot];
    } else {
      uint8_t copy[kBlockDirectoryHead];
      const uint8_t* directory = bytes != nullptr ? bytes + kBlockDirectory : nullptr;
      uint32_t size = kBlockDirectoryProbed;
      if (directory == nullptr) {
        HostRead(data + kBlockDirectory, copy, sizeof copy);
        directory = copy;
        size = sizeof copy;
      }
      block = FirstBlock(data + kBlockDirectory, directory, size);
    }
    if (block == 0) continue;
    // The window of reads starts at the object's data.
    if (FarObjectDone(c, data, block)) continue;
    BeginObject(c, data);
    Trace(c, block, origin, 0);
    EndObject(c);
  }
  return 1;
}
