// The surface search reads less of the host than it used to; its results
// must not change by one bit. Random scenes (buildings, squares, code with
// nesting, several references, skipped blocks, bad offsets and unknown
// codes) are searched from a grid of probe positions by the module and by
// the search as it was (tests/support/previous_surface_search.h), and as it
// was before its reads became loads in place
// (tests/support/previous_readahead_search.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/surface_search.h"
#include "fake/module_session.h"
#include "support/previous_readahead_search.h"
#include "support/previous_surface_search.h"
#include "support/test_random.h"
#include "support/varied_surface_scene.h"
#include "unit/surface_test_objects.h"

namespace {

using varied_scene::BuildScene;
using varied_scene::kLat;
using varied_scene::kLon;
using varied_scene::kMetresPerDegreeLat;
using varied_scene::kMetresPerDegreeLon;
using varied_scene::RandomCode;

struct Outcome {
  int found;
  double best;
};

// previous: 0 the module's search, 1 the first one, 2 the one with copies.
Outcome Search(ViewEngine* e, const SurfaceProbe& probe, int previous) {
  SurfaceProbe p = probe;
  Outcome o;
  o.found = previous == 1   ? previous_surface::FindWalkerSurface(e, &p)
            : previous == 2 ? previous_readahead::FindWalkerSurface(e, &p)
                            : FindWalkerSurface(e, &p);
  o.best = p.best;
  return o;
}

TEST(SurfaceSearchSameResults, RandomScenesFromAGridOfProbesGiveTheSameBits) {
  int hits = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    ModuleSession session;
    ViewEngine* e = &Module().engine;
    BuildScene(e, seed * 7919u, 40);
    for (int gx = -6; gx <= 6; ++gx) {
      for (int gz = -6; gz <= 6; ++gz) {
        SurfaceProbe probe = {{kLat + gz * 25.0 / kMetresPerDegreeLat, kLon + gx * 25.0 / kMetresPerDegreeLon, 0.0},
                              {0.0, 100000.0, 0.0},
                              {0.0, -1.0, 0.0},
                              0.0};
        // Now and then a slanted ray: every sphere judged exactly.
        if ((gx + gz) % 5 == 0) probe.rayDirection = {0.05, -0.998749, 0.02};
        SCOPED_TRACE(testing::Message() << "seed " << seed << " grid " << gx << "," << gz);
        const int failedBefore = FakeHostFailedReads();
        const Outcome was = Search(e, probe, 1);
        const Outcome copied = Search(e, probe, 2);
        EXPECT_EQ(was.found, copied.found);
        EXPECT_EQ(0, std::memcmp(&was.best, &copied.best, sizeof was.best)) << was.best << " vs " << copied.best;
        // With and without the reads ahead that ask for memory early.
        for (int prefetching = 0; prefetching <= 1; ++prefetching) {
          SCOPED_TRACE(prefetching ? "reading ahead" : "not reading ahead");
          FakeHostSetPrefetching(prefetching);
          const int prefetchesBefore = FakeHostPrefetches();
          const Outcome now = Search(e, probe, 0);
          FakeHostSetPrefetching(0);
          EXPECT_EQ(was.found, now.found);
          EXPECT_EQ(0, std::memcmp(&was.best, &now.best, sizeof was.best)) << was.best << " vs " << now.best;
          EXPECT_EQ(failedBefore, FakeHostFailedReads());
          if (prefetching) {
            EXPECT_LT(prefetchesBefore, FakeHostPrefetches());
            if (now.best < kNoSurfaceHit) ++hits;
          }
        }
      }
    }
  }
  // The scenes are built to be met: a grid of misses would prove nothing.
  EXPECT_GT(hits, 300);
}

TEST(SurfaceSearchSameResults, ASequenceRunAloneGivesTheSameBits) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    ModuleSession session;
    TestRandom rng = {seed};
    const SurfaceCode code = RandomCode(rng);
    const HostAddress at = FakeHostAlloc(static_cast<uint32_t>(code.Size()));
    std::memcpy(FakeHostBytes(at, static_cast<uint32_t>(code.Size())), code.bytes.data(), code.Size());
    const Vec3 inherited = {rng.Range(-5, 5), rng.Range(-5, 5), rng.Range(-5, 5)};
    SurfaceProbe was = {{kLat, kLon, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, kNoSurfaceHit};
    SurfaceProbe now = was;
    SurfaceProbe copied = was;
    previous_surface::TraceSurfaceCode(&Module().engine, at, inherited, &was);
    previous_readahead::TraceSurfaceCode(&Module().engine, at, inherited, &copied);
    TraceSurfaceCode(&Module().engine, at, inherited, &now);
    SCOPED_TRACE(seed);
    EXPECT_EQ(0, std::memcmp(&was.best, &now.best, sizeof was.best)) << was.best << " vs " << now.best;
    EXPECT_EQ(0, std::memcmp(&copied.best, &now.best, sizeof copied.best)) << copied.best << " vs " << now.best;
  }
}

// A far object is done without a trace of its own, but it spends from the
// search's budget as one: objects that eat nearly all of it, then far ones,
// then the platform under the walker, which is found only while budget is
// left. Around the count of far objects where the previous search stops
// finding it, the module finds what it found.
TEST(SurfaceSearchSameResults, FarObjectsSpendTheSearchsBudgetAsTracedOnes) {
  ModuleSession session;
  ViewEngine* e = &Module().engine;
  const int kMostFar = 9600;
  FakeObjectList list(e, 17 + kMostFar + 1, 96u * (kMostFar + 1) + 0x1000);
  // A run of triangles at the very end of the object's own region: its
  // count is spent, none of them can be read.
  SurfaceCode eater;
  eater.Triangles({});
  eater.PutAt(eater.Size() - 4, int32_t(60000));
  for (int i = 0; i < 17; ++i) list.Add(eater, 1);
  const SurfaceCode far = SquareInSphere(static_cast<float>(kLat), static_cast<float>(kLon + 5000.0 / kMetresPerDegreeLon),
                                         0, 10, 7.5f, -5, -5, 5, 5);
  for (int i = 0; i < kMostFar; ++i) list.Add(far);
  const HostAddress platform = list.Add(SquareInSphere(static_cast<float>(kLat), static_cast<float>(kLon), 0, 12,
                                                       7.5f, -5, -5, 5, 5));
  const HostAddress slots = list.array + kSceneryObjectData;
  const SurfaceProbe probe = {{kLat, kLon, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, 0.0};
  // The platform after n far objects.
  auto after = [&](int n) {
    FakeHostPut<uint32_t>(slots + kSceneryObjectSize * static_cast<uint32_t>(17 + n), platform);
    FakeHostPut<int32_t>(list.header + kObjectListCount, 17 + n + 1);
  };
  const uint32_t farData = FakeHostGet<uint32_t>(slots + kSceneryObjectSize * 17u);
  auto restore = [&](int n) {
    if (n < kMostFar) FakeHostPut<uint32_t>(slots + kSceneryObjectSize * static_cast<uint32_t>(17 + n), farData);
  };
  // The previous search's last count that still finds the platform.
  int lo = 0, hi = kMostFar;
  after(lo);
  ASSERT_LT(Search(e, probe, 1).best, kNoSurfaceHit);
  restore(lo);
  after(hi);
  ASSERT_EQ(kNoSurfaceHit, Search(e, probe, 1).best);
  restore(hi);
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    after(mid);
    (Search(e, probe, 1).best < kNoSurfaceHit ? lo : hi) = mid;
    restore(mid);
  }
  for (int n = lo - 3; n <= lo + 3; ++n) {
    SCOPED_TRACE(testing::Message() << n << " far objects");
    after(n);
    const Outcome was = Search(e, probe, 1);
    for (int prefetching = 0; prefetching <= 1; ++prefetching) {
      FakeHostSetPrefetching(prefetching);
      const Outcome now = Search(e, probe, 0);
      FakeHostSetPrefetching(0);
      EXPECT_EQ(was.found, now.found);
      EXPECT_EQ(0, std::memcmp(&was.best, &now.best, sizeof was.best)) << was.best << " vs " << now.best;
      EXPECT_EQ(n <= lo ? 99988.0 : kNoSurfaceHit, now.best);
    }
    restore(n);
  }
}

}  // namespace
