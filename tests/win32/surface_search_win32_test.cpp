// The surface search with the real seam, as the module runs it: reads in
// place (the seam's pointer is the address itself), regions learnt with
// VirtualQuery, reads ahead asked of the memory. Over the benchmark's grid
// of objects and its growth (1,000 and 10,000 objects) and over a scene of
// varied geometry, laid out in this process's memory, the walker's surface
// from a grid of probes has the bits of the search as it was before its
// reads became loads in place.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/surface_search.h"
#include "engine/view_engine.h"
#include "host/host_layout.h"
#include "support/previous_readahead_search.h"
#include "support/test_random.h"
#include "support/varied_surface_scene.h"

namespace {

using varied_scene::kLat;
using varied_scene::kLon;
using varied_scene::kMetresPerDegreeLat;
using varied_scene::kMetresPerDegreeLon;

const uint32_t kCodeStart = 0x100;  // the code's offset in an object's data

// The 3D module's list in one region of this process: header, records, data.
struct RealList {
  uint8_t* memory = nullptr;
  ~RealList() {
    if (memory) VirtualFree(memory, 0, MEM_RELEASE);
  }
  HostAddress Lay(const std::vector<SurfaceCode>& codes) {
    const uint32_t n = static_cast<uint32_t>(codes.size());
    const uint32_t arrayAt = 64, dataAt = (arrayAt + kSceneryObjectSize * n + 63u) & ~63u;
    uint32_t bytes = dataAt;
    for (const SurfaceCode& c : codes) bytes += (kCodeStart + static_cast<uint32_t>(c.Size()) + 63u) & ~63u;
    memory = static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (memory == nullptr) return 0;
    const HostAddress base = static_cast<HostAddress>(reinterpret_cast<uintptr_t>(memory));
    const int32_t count = static_cast<int32_t>(n);
    const HostAddress array = base + arrayAt;
    std::memcpy(memory + kObjectListCount, &count, 4);
    std::memcpy(memory + kObjectListArray, &array, 4);
    uint32_t at = dataAt;
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t* data = memory + at;
      const HostAddress address = base + at;
      std::memcpy(memory + arrayAt + kSceneryObjectSize * i + kSceneryObjectData, &address, 4);
      const int32_t entries = 1;
      const uint32_t offset = kCodeStart - (kBlockDirectory + 8);
      std::memcpy(data + kBlockDirectory, "PNTR", 4);
      std::memcpy(data + kBlockDirectory + 4, &entries, 4);
      std::memcpy(data + kBlockDirectory + 8, "BLCK", 4);
      std::memcpy(data + kBlockDirectory + 12, &offset, 4);
      std::memcpy(data + kCodeStart, codes[i].bytes.data(), codes[i].Size());
      at += (kCodeStart + static_cast<uint32_t>(codes[i].Size()) + 63u) & ~63u;
    }
    return base;
  }
};

// The benchmark's grid: level roofs of varied heights 20 m apart around the probes.
std::vector<SurfaceCode> Grid(int n) {
  std::vector<SurfaceCode> codes;
  int side = 1;
  while (side * side < n) ++side;
  for (int i = 0; i < n; ++i) {
    const double east = (i % side - (side - 1) / 2.0) * 20.0, north = (i / side - (side - 1) / 2.0) * 20.0;
    codes.push_back(SquareInSphere(static_cast<float>(kLat + north / kMetresPerDegreeLat),
                                   static_cast<float>(kLon + east / kMetresPerDegreeLon), 0, 4.0f + i % 17, 12, -7,
                                   -7, 7, 7));
  }
  return codes;
}

// Varied geometry: buildings, squares and code with nesting and several blocks.
std::vector<SurfaceCode> Varied(int n) {
  std::vector<SurfaceCode> codes;
  TestRandom rng = {2027};
  for (int i = 0; i < n; ++i) {
    const int kind = rng.Below(3);
    if (kind == 0)
      codes.push_back(varied_scene::Building(rng));
    else if (kind == 1)
      codes.push_back(SquareInSphere(static_cast<float>(kLat + rng.Range(-100, 100) / kMetresPerDegreeLat),
                                     static_cast<float>(kLon + rng.Range(-100, 100) / kMetresPerDegreeLon),
                                     rng.Range(-5, 5), rng.Range(0, 30), rng.Range(5, 40), -20, -20, 20, 20));
    else
      codes.push_back(varied_scene::RandomCode(rng, 1));
  }
  return codes;
}

struct SceneCase {
  const char* name;
  std::vector<SurfaceCode> (*make)(int);
  int objects;
};

TEST(SurfaceSearchInPlace, TheWalkersSurfaceOverEveryBenchmarkSceneHasTheBitsOfTheSearchWithCopies) {
  const SceneCase cases[] = {{"grid", Grid, 1000}, {"grid", Grid, 10000}, {"varied", Varied, 1000}};
  for (const SceneCase& scene : cases) {
    SCOPED_TRACE(testing::Message() << scene.name << " of " << scene.objects);
    RealList list;
    static ViewEngine engine;
    std::memset(&engine, 0, sizeof engine);
    engine.host.objectListAddress = list.Lay(scene.make(scene.objects));
    ASSERT_NE(engine.host.objectListAddress, 0u);
    int hits = 0;
    for (int gx = -8; gx <= 8; ++gx) {
      for (int gz = -8; gz <= 8; ++gz) {
        SurfaceProbe probe = {{kLat + gz * 11.0 / kMetresPerDegreeLat, kLon + gx * 11.0 / kMetresPerDegreeLon, 0.0},
                              {0.0, 100000.0, 0.0},
                              {0.0, -1.0, 0.0},
                              0.0};
        SurfaceProbe was = probe, now = probe;
        EXPECT_EQ(previous_readahead::FindWalkerSurface(&engine, &was), FindWalkerSurface(&engine, &now));
        EXPECT_EQ(0, std::memcmp(&was.best, &now.best, sizeof was.best)) << gx << "," << gz;
        hits += now.best < kNoSurfaceHit;
      }
    }
    // Probes that met nothing would prove nothing.
    EXPECT_GT(hits, 100);
  }
}

}  // namespace
