// No frame may allocate: this test program's global operator new counts
// while a frame runs, and the heaviest realistic frames must leave it at 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/fake_host_scene.h"
#include "host/import_table.h"

namespace {
int g_counting = 0;
long g_allocations = 0;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every allocation already goes through its allocator,
// also those made inside shared libraries: count there. Replacing operator
// new here would pair some of its blocks with the sanitizer's.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
namespace {
void OnAllocation(const volatile void*, size_t) {
  if (g_counting) ++g_allocations;
}
void OnRelease(const volatile void*) {}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
}  // namespace
#else
namespace {
void* CountedAllocation(std::size_t size) {
  if (g_counting) ++g_allocations;
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

TEST(TrafficTrackFrames, HeaviestFramesAllocateNothing) {
  SetUpHeaviestFrame(512);
  uint32_t ms = 2000;
  // The fake host fills its own tables in the first frames, and the sound
  // device is made once, at the first sound step after 5 s.
  for (int i = 0; i < 300; ++i) RunHeaviestFrame(ms += 16);
  ASSERT_NE(Module().engine.cockpit.look.y, 0.0);  // the traffic view did turn the head

  // The count sees allocations at all.
  g_allocations = 0;
  g_counting = 1;
  int* volatile probe = new int(7);
  delete probe;
  g_counting = 0;
  ASSERT_EQ(g_allocations, 1);

  g_allocations = 0;
  g_counting = 1;
  for (int i = 0; i < 2000; ++i) RunHeaviestFrame(ms += 16);
  g_counting = 0;
  EXPECT_EQ(g_allocations, 0);
  ImportTable[1] = 0;
}

// The motion effects on, every one of them, with a touchdown and its thump.
TEST(TrafficTrackFrames, FramesWithTheMotionEffectsAllocateNothing) {
  SetUpHeaviestFrame(0);
  Settings& s = Module().settings;
  s.MotionEffectsOn = 1;
  s.MotionLevelHeadOn = 1;
  std::map<int32_t, double>& v = g_fakePanel.values;
  v[60] = 0.0;  // in the air
  v[86] = 0.0;  // (every key the loop sets exists before the count)
  v[351] = 1.5 * 624.0;
  v[79] = -30.0;
  v[551] = 200.0;
  v[553] = -20.0;
  uint32_t ms = 2000;
  for (int i = 0; i < 400; ++i) RunHeaviestFrame(ms += 16);
  ASSERT_NE(Module().engine.motion.look.y, 0.0);  // looking into the turn

  g_allocations = 0;
  g_counting = 1;
  for (int i = 0; i < 2000; ++i) {
    v[60] = (i / 200) % 2;  // a touchdown every 6.4 s
    v[86] = std::fmod(i * 0.1, 360.0);
    RunHeaviestFrame(ms += 16);
  }
  g_counting = 0;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(Module().engine.motion.touchdowns, 2);
  ImportTable[1] = 0;
}
