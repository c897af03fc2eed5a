// The fake seam finds memory and host functions through a page index; it
// must answer exactly as a search of every region in order would.
#include <gtest/gtest.h>

#include <cstdint>

#include "fake/fake_platform.h"

namespace {

TEST(FakeHostMemory, ThePageIndexAnswersAsTheRegionsDo) {
  FakeReset();
  const HostAddress a = FakeHostAlloc(0x1801);  // ends inside its second page
  FakeHostMap(0x47D000, 0x200);
  FakeHostMap(0x47D400, 0x100);  // shares the page with the region before
  FakeHostMap(0x47D000, 0x800);  // overlaps the first one: the first mapped wins
  FakeHostPut<uint32_t>(0x47D000, 0x11111111u);
  struct Case {
    const char* what;
    HostAddress address;
    uint32_t size;
    int readable;
  };
  const Case cases[] = {
      {"first byte", a, 1, 1},
      {"the whole region", a, 0x1801, 1},
      {"last byte", a + 0x1800, 1, 1},
      {"one past the end", a + 0x1801, 1, 0},
      {"running over the end", a + 0x1800, 2, 0},
      {"the gap after it", a + 0x2000, 4, 0},
      {"an empty read at its end", a + 0x1801, 0, 1},
      {"first of a shared page", 0x47D1FC, 4, 1},
      {"between the two of a shared page", 0x47D300, 4, 1},  // only the overlapping region holds it
      {"second of a shared page", 0x47D4FC, 4, 1},
      {"across two regions", 0x47D1FE, 4, 1},  // inside the overlapping one
      {"past all of the page's regions", 0x47D800, 4, 0},
      {"nothing mapped", 0x20000000u, 4, 0},
      {"the top of the address space", 0xFFFFFFFCu, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.readable, HostIsReadable(c.address, c.size));
  }
  // The first region mapped at an address is the one read and written.
  EXPECT_EQ(0x11111111u, HostReadU32(0x47D000));
  FakeHostSetReadable(0x47D400, 0);
  EXPECT_EQ(0, HostIsReadable(0x47D400, 4));
  EXPECT_EQ(1, HostIsReadable(0x47D200, 4));
}

// An extent is only ever claimed where every range inside it is readable
// as HostIsReadable says: one page of a region alone on that page.
TEST(FakeHostMemory, ReadableExtentsClaimOnlyWhatEveryProbeInsideWouldFind) {
  FakeReset();
  const HostAddress a = FakeHostAlloc(0x1801);
  FakeHostMap(0x47D000, 0x200);
  FakeHostMap(0x47D400, 0x100);  // shares the page with the region before
  const HostAddress hidden = FakeHostAlloc(0x100);
  FakeHostSetReadable(hidden, 0);
  struct Case {
    const char* what;
    HostAddress address;
    int known;
    uint64_t lo, hi;
  };
  const Case cases[] = {
      {"its first page", a + 0x10, 1, a, a + 0x1000},
      {"its last page, cut at its end", a + 0x1800, 1, a + 0x1000, a + 0x1801},
      {"past its end", a + 0x1801, 0, 0, 0},
      {"a page two regions share", 0x47D100, 0, 0, 0},
      {"an unreadable region", hidden, 0, 0, 0},
      {"nothing mapped", 0x20000000u, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t lo = 0, hi = 0;
    ASSERT_EQ(c.known, HostReadableExtent(c.address, &lo, &hi));
    if (!c.known) continue;
    EXPECT_EQ(c.lo, lo);
    EXPECT_EQ(c.hi, hi);
    EXPECT_EQ(1, HostIsReadable(static_cast<HostAddress>(lo), static_cast<uint32_t>(hi - lo)));
  }
}

TEST(FakeHostFunctions, CalledByTheirAddressAndCounted) {
  FakeReset();
  const HostAddress add = FakeHostFunction([](const uint32_t* args, int argc) -> uint32_t {
    return argc == 2 ? args[0] + args[1] : 0u;
  });
  const HostAddress seven = FakeHostFunction([](const uint32_t*, int) -> uint32_t { return 7u; });
  double seen = 0.0;
  const HostAddress lookup = FakeHostLookupFunction([&seen](HostVar* var) { seen = var->id; });
  EXPECT_EQ(5u, HostCall2(add, 2, 3));
  EXPECT_EQ(7u, HostCall0(seven));
  EXPECT_EQ(7u, HostCall1(seven, 1));
  HostVar var = {};
  var.id = 42;
  HostCallLookup(lookup, &var);
  EXPECT_EQ(42.0, seen);
  // Inside a function's memory, or no memory at all: nothing runs, 0 comes back.
  EXPECT_EQ(0u, HostCall0(add + 4));
  EXPECT_EQ(0u, HostCall0(0x30000000u));
  HostCallLookup(add, &var);  // a plain function is no lookup
  EXPECT_EQ(2, FakeHostCallCount(add));  // once as a function, once as a lookup
  EXPECT_EQ(2, FakeHostCallCount(seven));
  EXPECT_EQ(1, FakeHostCallCount(lookup));
  EXPECT_EQ(1, FakeHostCallCount(add + 4));
  EXPECT_EQ(1, FakeHostCallCount(0x30000000u));
}

}  // namespace
