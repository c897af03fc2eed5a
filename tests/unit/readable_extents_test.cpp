// The regions a step learns as readable: asked for only after enough probes,
// never claiming more than HostIsReadable would find, and a few questions at
// most however the memory lies.
#include <gtest/gtest.h>

#include <cstdint>

#include "fake/fake_platform.h"
#include "host/platform.h"
#include "host/readable_extents.h"

namespace {

TEST(ReadableExtents, AskedForOnlyAfterTheProbesThatPayForIt) {
  FakeReset();
  const HostAddress a = FakeHostAlloc(0x800);
  ReadableExtents e;
  BeginReadableExtents(&e, 3);
  uint64_t lo = 0, hi = 0;
  // Three probes first, then the question, whose answer serves from then on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, FindReadableExtent(&e, a + i, a + i + 4, &lo, &hi)) << i;
  ASSERT_EQ(1, FindReadableExtent(&e, a + 8, a + 12, &lo, &hi));
  EXPECT_EQ(a, lo);
  EXPECT_EQ(a + 0x800u, hi);
  EXPECT_EQ(1, FindReadableExtent(&e, a + 0x7FC, a + 0x800, &lo, &hi));
  // Past the region the caller probes, as before.
  EXPECT_EQ(0, FindReadableExtent(&e, a + 0x7FC, a + 0x801, &lo, &hi));
}

TEST(ReadableExtents, AFewQuestionsAtMostWhereNothingIsFound) {
  FakeReset();
  FakeHostMap(0x47D000, 0x200);
  FakeHostMap(0x47D400, 0x100);  // shares the page: the fake claims no extent there
  const HostAddress hidden = FakeHostAlloc(0x100);
  FakeHostSetReadable(hidden, 0);
  ReadableExtents e;
  BeginReadableExtents(&e, 0);
  uint64_t lo = 0, hi = 0;
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(0, FindReadableExtent(&e, 0x47D000 + static_cast<uint32_t>(i), 0x47D004 + static_cast<uint32_t>(i), &lo, &hi));
    EXPECT_EQ(0, FindReadableExtent(&e, hidden, hidden + 4, &lo, &hi));
  }
  EXPECT_EQ(2 * kReadableExtentSlots, e.questions);
  EXPECT_EQ(0, e.count);
  EXPECT_EQ(0, FindReadableExtent(&e, 0, 4, &lo, &hi));  // address 0 is never readable
}

// A region found by a question answers only for ranges inside it: a range
// that runs past its end into a no-access page is left to the caller's probe.
TEST(ReadableExtents, ANewRegionNeverAnswersForARangeRunningPastItsEnd) {
  FakeReset();
  const HostAddress a = FakeHostAllocBeforeGuard(0x800);
  const struct {
    uint32_t from, to;  // offsets from a
    int found;
  } ranges[] = {{0x7FC, 0x804, 0}, {0x7FF, 0x800 + 1, 0}, {0x7FC, 0x800, 1}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.from);
    ReadableExtents e;
    BeginReadableExtents(&e, 0);
    uint64_t lo = 0, hi = 0;
    EXPECT_EQ(r.found, FindReadableExtent(&e, a + r.from, a + r.to, &lo, &hi));
    EXPECT_EQ(1, e.questions);
    if (!r.found) continue;
    EXPECT_EQ(a, lo);
    EXPECT_EQ(a + 0x800u, hi);
  }
}

}  // namespace
