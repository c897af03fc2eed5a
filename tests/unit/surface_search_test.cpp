#include "engine/surface_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/module_state.h"
#include "engine/host_access.h"
#include "fake/module_session.h"
#include "math/geodesy.h"
#include "unit/surface_test_objects.h"

namespace {

// Exact in floats, so a reference point can sit right at the probe.
const double kLat = 47.5;
const double kLon = -122.25;

SurfaceProbe ProbeAt(double latitude, double longitude) {
  SurfaceProbe p = {{latitude, longitude, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, 0.0};
  return p;
}

// A level square of the given half size at height y above the reference,
// inside a bounding sphere centred on it.
SurfaceCode Platform(float y, float half = 5.0f) {
  return SquareInSphere(kLat, kLon, 0, y, half * 1.5f, -half, -half, half, half);
}

double Search(const ViewEngine* e, double latitude = kLat, double longitude = kLon) {
  SurfaceProbe p = ProbeAt(latitude, longitude);
  EXPECT_EQ(1, FindWalkerSurface(e, &p));
  return p.best;
}

// The platform 12 m up at the end of a sequence.
void AppendPlatform(SurfaceCode& c) {
  c.Reference(kLat, kLon, 0);
  const size_t s = c.Sphere(0, 12, 0, 7.5f);
  c.Square(-5, -5, 5, 5, 0);
  c.End();
  c.SkipHere(s);
  c.End();
}

// levels sequences each calling the next, the last one the platform.
SurfaceCode Nested(int levels) {
  SurfaceCode c;
  for (int i = 0; i < levels; ++i) {
    c.Call(8);
    c.End();
  }
  AppendPlatform(c);
  return c;
}

// A call of the nested sequence the caller appends next, then the platform
// if asked.
SurfaceCode CallingWhatFollows(int platform) {
  SurfaceCode c;
  const size_t call = c.Call(0);
  if (platform) AppendPlatform(c);
  c.End();
  c.PutAt(call + 2, static_cast<int32_t>(c.Size() - call));
  return c;
}

// Work without geometry: a nested sequence of as many triangles as given,
// at the very end of the object's own region (so none of them can be read),
// then the platform if asked. Add it with a region of its own.
SurfaceCode Burner(int32_t triangles, int platform) {
  SurfaceCode c = CallingWhatFollows(platform);
  c.Triangles({});
  c.PutAt(c.Size() - 4, triangles);
  return c;
}

class SurfaceSearch : public ModuleTest {
 protected:
  ViewEngine* e = &Module().engine;
};

}  // namespace

TEST_F(SurfaceSearch, WithoutAReadableListNothingIsFound) {
  SurfaceProbe p = ProbeAt(kLat, kLon);
  p.best = 5.0;
  EXPECT_EQ(0, FindWalkerSurface(e, &p));
  EXPECT_EQ(1e10, p.best);

  FakeObjectList list(e, 1);
  list.Add(Platform(12.0f));
  FakeHostSetReadable(list.header, 0);
  p.best = 5.0;
  EXPECT_EQ(0, FindWalkerSurface(e, &p));
  EXPECT_EQ(1e10, p.best);
}

TEST_F(SurfaceSearch, LevelTriangleTwelveMetresUpGivesItsDistance) {
  FakeObjectList list(e, 1);
  list.Add(Platform(12.0f));
  EXPECT_NEAR(99988.0, Search(e), 1e-6);
  // Beside the platform: nothing.
  EXPECT_EQ(1e10, Search(e, kLat + 0.001));
}

TEST_F(SurfaceSearch, OverlappingObjectsGiveTheHigherSurface) {
  for (int order = 0; order < 2; ++order) {
    ModuleSession session;
    FakeObjectList list(e, 2);
    list.Add(Platform(order ? 20.0f : 12.0f));
    list.Add(Platform(order ? 12.0f : 20.0f, 50.0f));
    EXPECT_NEAR(99980.0, Search(e), 1e-6);
  }
}

TEST(RayTriangleDistance, VerticalTrianglesAreNeverHitAndEdgesCount) {
  const Vec3 o = {0.0, 100000.0, 0.0};
  const Vec3 d = {0.0, -1.0, 0.0};
  const Vec3 zero = {0.0, 0.0, 0.0};
  struct Case {
    const char* name;
    float t[12];
    double expected;
  };
  const Case cases[] = {
      {"level", {-1, 12, -1, 1, 12, -1, 0, 12, 1, 0, 1, 0}, 99988.0},
      {"level, other winding", {-1, 12, -1, 0, 12, 1, 1, 12, -1, 0, 1, 0}, 99988.0},
      {"normal down", {-1, 12, -1, 1, 12, -1, 0, 12, 1, 0, -1, 0}, 99988.0},
      {"on an edge", {0, 12, -1, 0, 12, 1, 2, 12, 0, 0, 1, 0}, 99988.0},
      {"on a corner", {0, 12, 0, 2, 12, 0, 0, 12, 2, 0, 1, 0}, 99988.0},
      {"beside", {1, 12, -1, 3, 12, -1, 2, 12, 1, 0, 1, 0}, 1e10},
      {"vertical, normal x", {0, 0, -1, 0, 20, -1, 0, 10, 1, 1, 0, 0}, 1e10},
      {"vertical, normal z", {-1, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0, 1}, 1e10},
      {"above the ray's start", {-1, 200000, -1, 1, 200000, -1, 0, 200000, 1, 0, 1, 0}, 1e10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.expected, RayTriangleDistance(c.t, o, d, zero), 1e-9);
  }
  // Vertices are relative to the offset.
  const float level[12] = {-1, 0, -1, 1, 0, -1, 0, 0, 1, 0, 1, 0};
  EXPECT_NEAR(99988.0, RayTriangleDistance(level, o, d, {0.0, 12.0, 0.0}), 1e-9);
  EXPECT_EQ(1e10, RayTriangleDistance(level, o, d, {5.0, 12.0, 0.0}));
}

TEST(RaySphereHit, UsesTheSquaredRadiusGivenAndIgnoresSpheresBehind) {
  const Vec3 o = {0.0, 100000.0, 0.0};
  const Vec3 d = {0.0, -1.0, 0.0};
  double t0 = 0, t1 = 0;
  EXPECT_EQ(1, RaySphereHit(o, d, {0.0, 0.0, 0.0}, 100.0, &t0, &t1));
  EXPECT_NEAR(99990.0, t0, 1e-6);
  EXPECT_NEAR(100010.0, t1, 1e-6);
  EXPECT_EQ(0, RaySphereHit(o, d, {10.0, 0.0, 0.0}, 100.0, nullptr, nullptr));  // touching: disc 0
  EXPECT_EQ(0, RaySphereHit(o, d, {0.0, 100100.0, 0.0}, 100.0, nullptr, nullptr));  // behind the origin
  EXPECT_EQ(1, RaySphereHit(o, d, {0.0, 100005.0, 0.0}, 100.0, nullptr, nullptr));  // origin inside
}

TEST_F(SurfaceSearch, SphereCountsWithTwiceItsSquaredRadius) {
  // The vertical line passes the sphere at (1 + f (sqrt 2 - 1)) radii.
  struct Case {
    double f;
    bool entered;
  };
  const Case cases[] = {{0.0, true}, {0.9, true}, {1.1, false}, {3.0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.f);
    ModuleSession session;
    const float radius = 10.0f;
    const float miss = static_cast<float>(radius * (1.0 + k.f * (std::sqrt(2.0) - 1.0)));
    // The block's square lies under the probe (relative to the sphere's centre).
    FakeObjectList list(e, 1);
    list.Add(SquareInSphere(kLat, kLon, miss, 12, radius, -miss - 1, -1, -miss + 1, 1));
    const double best = Search(e);
    if (k.entered) {
      EXPECT_NEAR(99988.0, best, 1e-6);
    } else {
      EXPECT_EQ(1e10, best);
    }
  }
}

TEST_F(SurfaceSearch, FarObjectsAreJudgedAsTheFullConversionWould) {
  // The reference point lies east of the probe; its sphere is centred on it.
  // Spheres just big enough reach the vertical line, those just too small
  // do not, at any distance.
  // A probe whose latitude and longitude are close to each other tells a
  // mix-up of the two apart.
  const double probeLongitudes[] = {kLon, 47.25};
  const double distances[] = {100.0, 5000.0, 200000.0};
  const double factors[] = {1.001, 0.999};
  for (double probeLongitude : probeLongitudes) {
    for (double distance : distances) {
      for (double factor : factors) {
        SCOPED_TRACE(probeLongitude);
        SCOPED_TRACE(distance);
        SCOPED_TRACE(factor);
        ModuleSession session;
        const float longitude = static_cast<float>(probeLongitude + distance / 75078.0);
        const Vec3 ref = GeoToLocalDegrees({kLat, longitude, kEarthRadius}, {kLat, probeLongitude, kEarthRadius});
        const double horizontal = std::sqrt(ref.x * ref.x + ref.z * ref.z);
        const float radius = static_cast<float>(horizontal / std::sqrt(2.0) * factor);
        const float half = static_cast<float>(horizontal * 1.5);
        FakeObjectList list(e, 1);
        list.Add(SquareInSphere(kLat, longitude, 0, 0, radius, -half, -half, half, half));
        const double best = Search(e, kLat, probeLongitude);
        if (factor > 1.0) {
          EXPECT_LT(best, 1e10);
        } else {
          EXPECT_EQ(1e10, best);
        }
      }
    }
  }
}

TEST_F(SurfaceSearch, BlocksAwayFromTheirReferencePointTakeTheirCentreAsOffset) {
  // The reference point lies 5 km east of the probe, at sea level.
  const float longitude = static_cast<float>(kLon + 5000.0 / 75078.0);
  const Vec3 ref = GeoToLocalDegrees({kLat, longitude, kEarthRadius}, {kLat, kLon, kEarthRadius});
  struct Case {
    const char* name;
    int centredUnderProbe;  // else 100 m east of the reference
    int squareInBlock;      // else after the block
    double surfaceAboveReference;  // metres; < 0: nothing found
  };
  const Case cases[] = {
      // The block is rejected, yet the code after it stands on its centre.
      {"rejected block, square after it", 0, 0, 20.0},
      // Far from its reference, but right under the probe.
      {"block under the probe", 1, 1, 20.0},
      {"block far away", 0, 1, -1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ModuleSession session;
    const float cx = k.centredUnderProbe ? static_cast<float>(-ref.x) : 100.0f;
    const float cz = k.centredUnderProbe ? static_cast<float>(-ref.z) : 0.0f;
    // The probe relative to the block's centre.
    const float px = static_cast<float>(-ref.x) - cx;
    const float pz = static_cast<float>(-ref.z) - cz;
    SurfaceCode c;
    c.Reference(kLat, longitude, 0.0f);
    const size_t s = c.Sphere(cx, 20, cz, 10);
    if (k.squareInBlock) c.Square(-5, -5, 5, 5, 0);
    c.End();
    c.SkipHere(s);
    if (!k.squareInBlock) c.Square(px - 100, pz - 100, px + 100, pz + 100, 0);
    c.End();
    FakeObjectList list(e, 1);
    list.Add(c);
    if (k.surfaceAboveReference < 0.0) {
      EXPECT_EQ(1e10, Search(e));
    } else {
      EXPECT_NEAR(100000.0 - ref.y - k.surfaceAboveReference, Search(e), 1e-3);
    }
  }
}

TEST_F(SurfaceSearch, OtherCodesEndTheSequenceAndNestedSequencesInheritTheOffset) {
  {
    SurfaceCode c;
    c.Op(0xF003);
    c.Square(-5, -5, 5, 5, 12);
    c.End();
    FakeObjectList list(e, 1);
    list.Add(c);
    EXPECT_EQ(1e10, Search(e));
  }
  {
    // The nested square at height 0 lies in the calling sphere's frame, 20 m up.
    ModuleSession session;
    SurfaceCode c;
    c.Reference(kLat, kLon, 0.0f);
    c.Sphere(0, 20, 0, 10);
    const size_t call = c.Call(0);
    c.End();
    const size_t nested = c.Size();
    c.Square(-5, -5, 5, 5, 0);
    c.End();
    c.PutAt(call + 2, static_cast<int32_t>(nested - call));
    FakeObjectList list(e, 1);
    list.Add(c);
    EXPECT_NEAR(99980.0, Search(e), 1e-6);
  }
}

TEST_F(SurfaceSearch, MalformedCodeEndsSafelyAndTheSearchGoesOn) {
  struct Case {
    const char* name;
    void (*build)(SurfaceCode& c);
  };
  const Case cases[] = {
      {"calls itself", [](SurfaceCode& c) { c.Call(0); }},
      {"calls far outside", [](SurfaceCode& c) { c.Call(-0x10000000); }},
      {"calls before address 0", [](SurfaceCode& c) { c.Call(INT32_MIN); }},
      {"sphere of header length 0",
       [](SurfaceCode& c) {
         c.Reference(kLat, kLon, 0);
         c.Sphere(0, 0, 0, 10, 0);
       }},
      {"missed sphere skipping to itself",
       [](SurfaceCode& c) {
         c.Reference(kLat, kLon, 0);
         c.Sphere(1000, 0, 0, 1);
       }},
      {"missed sphere skipping back",
       [](SurfaceCode& c) {
         c.Reference(kLat, kLon, 0);
         size_t s = c.Sphere(1000, 0, 0, 1);
         c.PutAt(s + 4, static_cast<int32_t>(-static_cast<int32_t>(s)));
       }},
      {"huge triangle count", [](SurfaceCode& c) { c.Triangles({}), c.PutAt(2, INT32_MAX); }},
      {"negative triangle count", [](SurfaceCode& c) { c.Triangles({}), c.PutAt(2, -5); }},
      {"runs off its data", [](SurfaceCode& c) { c.Reference(kLat, kLon, 0), c.bytes.resize(c.Size() - 16); }},
      {"not a number", [](SurfaceCode& c) {
         c.Reference(NAN, INFINITY, NAN);
         c.Sphere(NAN, 0, 0, NAN);
         c.Triangles({{NAN, 0, 0, 0, NAN, 0, 0, 0, NAN, NAN, NAN, NAN}});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ModuleSession session;
    SurfaceCode bad;
    k.build(bad);
    FakeObjectList list(e, 3);
    list.Add(bad, 1);  // in a region of its own: its end is where memory ends
    list.Add(Platform(12.0f));
    list.Add(bad, 1);
    EXPECT_NEAR(99988.0, Search(e), 1e-6);
    EXPECT_EQ(0, FakeHostFailedReads());  // nothing read unprobed
  }
}

TEST_F(SurfaceSearch, UnreadableObjectsAndDataAreSkipped) {
  FakeObjectList list(e, 2);
  const HostAddress data = list.Add(Platform(20.0f), 1);
  list.Add(Platform(12.0f));
  FakeHostSetReadable(data, 0);
  // The count claims objects past the end of the array.
  FakeHostPut<int32_t>(list.header, 50);
  EXPECT_NEAR(99988.0, Search(e), 1e-6);
  // A count of garbage size ends too.
  FakeHostPut<int32_t>(list.header, INT32_MAX);
  EXPECT_NEAR(99988.0, Search(e), 1e-6);
  EXPECT_EQ(0, FakeHostFailedReads());
}

// Where the bounds against malformed code end a sequence, the object's trace
// or the whole search; a platform 12 m up comes after the code of each case.
TEST_F(SurfaceSearch, BoundsEndWhatTheyShouldAndNoMore) {
  struct Case {
    const char* name;
    void (*build)(FakeObjectList& list);
    double expected;
  };
  const Case cases[] = {
      {"32 levels of nesting are followed", [](FakeObjectList& list) { list.Add(Nested(32)); }, 99988.0},
      {"the 33rd level is not", [](FakeObjectList& list) { list.Add(Nested(33)); }, 1e10},
      // A nested sequence spends more than the object has left.
      {"the object's budget ends the calling sequence", [](FakeObjectList& list) { list.Add(Burner(65535, 1), 1); },
       1e10},
      {"a block skipping to itself ends only its own sequence",
       [](FakeObjectList& list) {
         SurfaceCode c = CallingWhatFollows(1);
         c.Reference(kLat, kLon, 0);
         c.Sphere(1000, 0, 0, 1);
         list.Add(c);
       },
       99988.0},
      // 17 objects spend nearly all of the search's budget; the last one
      // runs out of it before its platform.
      {"the search's budget ends the object being traced",
       [](FakeObjectList& list) {
         for (int i = 0; i < 17; ++i) list.Add(Burner(60000, 0), 1);
         list.Add(Burner(30000, 1), 1);
       },
       1e10},
      {"with budget left the same object is traced to its end",
       [](FakeObjectList& list) { list.Add(Burner(30000, 1), 1); }, 99988.0},
      // Triangles 20 m up, read before the record's end would be checked.
      {"triangles running past the read window",
       [](FakeObjectList& list) {
         const HostAddress top = 0xFFFFF000u;
         FakeHostMap(top, 0x1000);
         SurfaceCode c;
         c.Reference(kLat, kLon, 0);
         c.Square(-5, -5, 5, 5, 20);
         c.PutAt(c.Size() - 2 * 48 - 4, int32_t(80));
         list.Add(c, 0, top);
         list.Add(Platform(12.0f));
       },
       99988.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ModuleSession session;
    FakeObjectList list(e, 20);
    k.build(list);
    EXPECT_NEAR(k.expected, Search(e), 1e-6);
  }
}

// The block after a rejected one is tested: its own centre is the offset of
// its code, not the rejected block's, which the current offset waited on.
TEST_F(SurfaceSearch, ATestedBlockAfterARejectedOneStandsOnItsOwnCentre) {
  const float longitude = static_cast<float>(kLon + 5000.0 / 75078.0);
  const Vec3 ref = GeoToLocalDegrees({kLat, longitude, kEarthRadius}, {kLat, kLon, kEarthRadius});
  SurfaceCode c;
  c.Reference(kLat, longitude, 0.0f);
  const size_t rejected = c.Sphere(100, 20, 0, 10);
  c.Square(-5, -5, 5, 5, 0);
  c.End();
  c.SkipHere(rejected);
  const size_t tested = c.Sphere(static_cast<float>(-ref.x), 20, static_cast<float>(-ref.z), 10);
  c.Square(-5, -5, 5, 5, 0);
  c.End();
  c.SkipHere(tested);
  c.End();
  FakeObjectList list(e, 1);
  list.Add(c);
  EXPECT_NEAR(100000.0 - ref.y - 20.0, Search(e), 1e-3);
}

namespace {

// Object data of the given size that ends where a no-access page begins:
// the block directory (a tag, a count, entries of other kinds than "BLCK"
// as far as they fit) and no code.
HostAddress DataBeforeGuard(uint32_t size, const char* tag, int32_t entries) {
  const HostAddress data = FakeHostAllocBeforeGuard(size);
  const HostAddress directory = data + kBlockDirectory;
  std::memcpy(FakeHostBytes(directory, 4), tag, 4);
  FakeHostPut<int32_t>(directory + 4, entries);
  for (uint32_t at = 8; directory + at + kBlockEntrySize <= data + size; at += kBlockEntrySize) {
    std::memcpy(FakeHostBytes(directory + at, 4), "VERT", 4);
    FakeHostPut<uint32_t>(directory + at + 4, 0x40);
  }
  return data;
}

}  // namespace

// Object data that ends inside or right after the probed bytes: nothing is
// read beyond them without a probe, by the search or by the block lookup.
TEST_F(SurfaceSearch, ObjectDataEndingAtANoAccessPageIsNeverReadPastItsProbe) {
  const struct {
    const char* what;
    uint32_t size;
  } cases[] = {
      {"only the directory's head", kBlockDirectory + kBlockDirectoryHead},
      {"one byte short of the probed bytes", kSceneryDataProbe - 1},
      {"the probed bytes", kSceneryDataProbe},
      {"half an entry more", kSceneryDataProbe + 4},
      {"one entry more", kSceneryDataProbe + 8},
      {"two entries more", kSceneryDataProbe + 16},
      {"three entries more", kSceneryDataProbe + 24},
      {"four and a half entries more", kSceneryDataProbe + 36},
  };
  for (const auto& k : cases) {
    for (int prefetching = 0; prefetching < 2; ++prefetching) {
      SCOPED_TRACE(k.what);
      SCOPED_TRACE(prefetching);
      ModuleSession session;
      FakeHostSetPrefetching(prefetching);
      FakeObjectList list(e, 2);
      list.Add(Platform(12.0f));
      // Its own directory, not the one Add writes.
      FakeHostPut<uint32_t>(list.array + kSceneryObjectSize + kSceneryObjectData, DataBeforeGuard(k.size, "PNTR", 40));
      FakeHostPut<int32_t>(list.header, 2);
      EXPECT_NEAR(99988.0, Search(e), 1e-6);
      const HostAddress object = list.array + kSceneryObjectSize;
      EXPECT_EQ(0u, FindSurfaceBlock(object));
      EXPECT_EQ(0, FakeHostGuardReads());
    }
  }
}

// Object records read ahead for the prefetches are probed as the search's
// own: the list's count claims records past the array's end.
TEST_F(SurfaceSearch, RecordsAheadEndingAtANoAccessPageAreNeverReadUnprobed) {
  for (int records = 1; records <= 3; ++records) {
    SCOPED_TRACE(records);
    ModuleSession session;
    FakeHostSetPrefetching(1);
    FakeObjectList list(e, 1);
    list.array = FakeHostAllocBeforeGuard(kSceneryObjectSize * static_cast<uint32_t>(records));
    FakeHostPut<uint32_t>(list.header + kObjectListArray, list.array);
    for (int i = 0; i < records; ++i) list.Add(Platform(12.0f));
    FakeHostPut<int32_t>(list.header, records + 20);
    EXPECT_NEAR(99988.0, Search(e), 1e-6);
    EXPECT_EQ(0, FakeHostGuardReads());
  }
}
