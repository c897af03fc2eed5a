// The surface search reads less of the host than it used to; its results
// must not change by one bit. Random scenes (buildings, squares, code with
// nesting, several references, skipped blocks, bad offsets and unknown
// codes) are searched from a grid of probe positions by the module and by
// the search as it was (tests/support/previous_surface_search.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/surface_search.h"
#include "fake/module_session.h"
#include "support/previous_surface_search.h"
#include "support/test_random.h"
#include "unit/surface_test_objects.h"

namespace {

const double kLat = 47.5;
const double kLon = -122.25;
const double kMetresPerDegreeLat = 111130.0;
const double kMetresPerDegreeLon = 75078.0;

// A reference point near the probes, a few kilometres off or far away.
void RandomReference(TestRandom& rng, SurfaceCode& c) {
  const double spread[] = {60.0, 3000.0, 200000.0};
  const double s = spread[rng.Below(3)];
  c.Reference(static_cast<float>(kLat + rng.Range(-s, s) / kMetresPerDegreeLat),
              static_cast<float>(kLon + rng.Range(-s, s) / kMetresPerDegreeLon), rng.Range(-20, 200));
}

std::vector<float> RandomTriangle(TestRandom& rng) {
  std::vector<float> t(12);
  for (int i = 0; i < 9; ++i) t[static_cast<size_t>(i)] = i % 3 == 1 ? rng.Range(-10, 60) : rng.Range(-40, 40);
  if (rng.Below(4) == 0) {
    for (int i = 9; i < 12; ++i) t[static_cast<size_t>(i)] = rng.Range(-1, 1);
  } else {
    // The true normal (either side up), as the host's models carry it.
    const float ux = t[3] - t[0], uy = t[4] - t[1], uz = t[5] - t[2];
    const float vx = t[6] - t[0], vy = t[7] - t[1], vz = t[8] - t[2];
    t[9] = uy * vz - uz * vy;
    t[10] = uz * vx - ux * vz;
    t[11] = ux * vy - uy * vx;
  }
  if (rng.Below(5) == 0) {  // level, so that the vertical probe meets it often
    t[1] = t[4] = t[7] = rng.Range(0, 50);
    t[9] = t[11] = 0.0f;
    t[10] = rng.Below(2) ? 1.0f : -1.0f;
  }
  return t;
}

// Code of random records; offsets of calls and skips point at record
// starts, now and then elsewhere.
SurfaceCode RandomCode(TestRandom& rng) {
  SurfaceCode c;
  std::vector<size_t> starts;
  std::vector<size_t> calls, spheres;
  RandomReference(rng, c);
  const int records = 2 + rng.Below(14);
  for (int k = 0; k < records; ++k) {
    starts.push_back(c.Size());
    const int kind = rng.Below(20);
    if (kind < 4) {
      RandomReference(rng, c);
    } else if (kind < 10) {
      spheres.push_back(c.Sphere(rng.Range(-30, 30), rng.Range(-20, 40), rng.Range(-30, 30), rng.Range(0.5, 45),
                                 rng.Below(12) == 0 ? static_cast<uint16_t>(rng.Below(40)) : 26));
    } else if (kind < 16) {
      std::vector<std::vector<float>> list;
      const int n = rng.Below(4);
      for (int i = 0; i < n; ++i) list.push_back(RandomTriangle(rng));
      c.Triangles(list);
    } else if (kind < 18) {
      calls.push_back(c.Call(0));
    } else if (kind < 19) {
      c.End();
    } else {
      c.Op(rng.Below(2) ? 0xF003 : static_cast<uint16_t>(rng.Next()));
    }
  }
  starts.push_back(c.Size());
  c.End();
  const auto target = [&](size_t from, int forwardOnly) -> int32_t {
    if (rng.Below(10) == 0) return static_cast<int32_t>(rng.Below(400)) - 200;  // anywhere
    size_t to;
    do {
      to = starts[static_cast<size_t>(rng.Below(static_cast<int>(starts.size())))];
    } while (forwardOnly && to <= from && to != starts.back());
    return static_cast<int32_t>(to) - static_cast<int32_t>(from);
  };
  for (size_t at : spheres) c.PutAt(at + 4, target(at, 1));
  for (size_t at : calls) c.PutAt(at + 2, target(at, rng.Below(6) != 0));
  return c;
}

// A building: walls and a roof in a bounding sphere around its reference.
SurfaceCode Building(TestRandom& rng) {
  SurfaceCode c;
  c.Reference(static_cast<float>(kLat + rng.Range(-150, 150) / kMetresPerDegreeLat),
              static_cast<float>(kLon + rng.Range(-150, 150) / kMetresPerDegreeLon), rng.Range(0, 30));
  const float h = rng.Range(2, 20);
  const size_t s = c.Sphere(0, h, 0, rng.Range(10, 30));
  c.Triangles({{-10, 0, -10, 10, 0, -10, 10, 2 * h, -10, 0, 0, -1}, {10, 0, -10, 10, 0, 10, 10, 2 * h, 10, 1, 0, 0}});
  c.Square(-10, -10, 10, 10, 2 * h);
  c.End();
  c.SkipHere(s);
  c.End();
  return c;
}

void BuildScene(ViewEngine* e, uint32_t seed, int objects) {
  TestRandom rng = {seed};
  FakeObjectList list(e, objects, 0x40000);
  for (int i = 0; i < objects; ++i) {
    const int kind = rng.Below(3);
    SurfaceCode code;
    if (kind == 0) {
      code = Building(rng);
    } else if (kind == 1) {
      code = SquareInSphere(static_cast<float>(kLat + rng.Range(-100, 100) / kMetresPerDegreeLat),
                            static_cast<float>(kLon + rng.Range(-100, 100) / kMetresPerDegreeLon), rng.Range(-5, 5),
                            rng.Range(0, 30), rng.Range(5, 40), -20, -20, 20, 20);
    } else {
      code = RandomCode(rng);
    }
    // Some data in a region of its own, which ends mid-page.
    const HostAddress data = list.Add(code, rng.Below(4) == 0);
    if (rng.Below(25) == 0) FakeHostSetReadable(data, 0);
  }
}

struct Outcome {
  int found;
  double best;
};

Outcome Search(ViewEngine* e, const SurfaceProbe& probe, int previous) {
  SurfaceProbe p = probe;
  Outcome o;
  o.found = previous ? previous_surface::FindWalkerSurface(e, &p) : FindWalkerSurface(e, &p);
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
    previous_surface::TraceSurfaceCode(&Module().engine, at, inherited, &was);
    TraceSurfaceCode(&Module().engine, at, inherited, &now);
    SCOPED_TRACE(seed);
    EXPECT_EQ(0, std::memcmp(&was.best, &now.best, sizeof was.best)) << was.best << " vs " << now.best;
  }
}

}  // namespace
