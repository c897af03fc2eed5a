// Random scenes of varied surface geometry (buildings, squares, code with
// nesting, several references, skipped blocks) in fake host memory, for the
// surface search's comparison tests and its benchmark. Malformed scenes also
// carry bad offsets, stray header lengths, unknown codes and unreadable
// data; well-formed ones none of these, so that a loop trusting the memory
// can walk them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/view_engine.h"
#include "fake/fake_platform.h"
#include "support/random_triangle.h"
#include "support/test_random.h"
#include "unit/surface_test_objects.h"

namespace varied_scene {

const double kLat = 47.5;
const double kLon = -122.25;
const double kMetresPerDegreeLat = 111130.0;
const double kMetresPerDegreeLon = 75078.0;

// A reference point near the probes, a few kilometres off or far away.
inline void RandomReference(TestRandom& rng, SurfaceCode& c) {
  const double spread[] = {60.0, 3000.0, 200000.0};
  const double s = spread[rng.Below(3)];
  c.Reference(static_cast<float>(kLat + rng.Range(-s, s) / kMetresPerDegreeLat),
              static_cast<float>(kLon + rng.Range(-s, s) / kMetresPerDegreeLon), rng.Range(-20, 200));
}

inline std::vector<float> RandomTriangle(TestRandom& rng) {
  std::vector<float> t(12);
  RandomTriangleInto(rng, t.data());
  return t;
}

// Code of random records; offsets of calls and skips point at record
// starts, now and then elsewhere unless well formed (then forward only).
inline SurfaceCode RandomCode(TestRandom& rng, int wellFormed = 0) {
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
                                 rng.Below(12) == 0 && !wellFormed ? static_cast<uint16_t>(rng.Below(40)) : 26));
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
      c.Op(rng.Below(2) || wellFormed ? 0xF003 : static_cast<uint16_t>(rng.Next()));
    }
  }
  starts.push_back(c.Size());
  c.End();
  const auto target = [&](size_t from, int forwardOnly) -> int32_t {
    if (rng.Below(10) == 0 && !wellFormed) return static_cast<int32_t>(rng.Below(400)) - 200;  // anywhere
    size_t to;
    do {
      to = starts[static_cast<size_t>(rng.Below(static_cast<int>(starts.size())))];
    } while (forwardOnly && to <= from && to != starts.back());
    return static_cast<int32_t>(to) - static_cast<int32_t>(from);
  };
  for (size_t at : spheres) c.PutAt(at + 4, target(at, 1));
  for (size_t at : calls) c.PutAt(at + 2, target(at, rng.Below(6) != 0 || wellFormed));
  return c;
}

// A building: walls and a roof in a bounding sphere around its reference.
inline SurfaceCode Building(TestRandom& rng) {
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

inline void BuildScene(ViewEngine* e, uint32_t seed, int objects, int wellFormed = 0, uint32_t poolBytes = 0x40000) {
  TestRandom rng = {seed};
  FakeObjectList list(e, objects, poolBytes);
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
      code = RandomCode(rng, wellFormed);
    }
    // Some data in a region of its own, which ends mid-page.
    const HostAddress data = list.Add(code, rng.Below(4) == 0);
    if (rng.Below(25) == 0 && !wellFormed) FakeHostSetReadable(data, 0);
  }
}

}  // namespace varied_scene
