// The head tracker memory on real Windows: a named mapping made as a
// tracker makes it is found, read and let go of; a missing or too small one
// is not mapped. The names are this test's own, so that no other run's
// tracker is seen.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "host/platform_tracker.h"

namespace {

struct Writer {
  HANDLE mapping = nullptr;
  unsigned char* view = nullptr;
  Writer(const char* name, uint32_t size) {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (mapping) view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size));
  }
  ~Writer() {
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
  }
};

}  // namespace

TEST(TrackerMemory, AMappingMadeByATrackerIsReadAsItIsWritten) {
  EXPECT_EQ(PlatformTrackerMemoryOpen("SightvantageTrackerTestA", 108), 0);  // not there yet
  Writer w("SightvantageTrackerTestA", 108);
  ASSERT_NE(w.view, nullptr);
  const uint32_t counter = 41;
  std::memcpy(w.view, &counter, 4);
  ASSERT_EQ(PlatformTrackerMemoryOpen("SightvantageTrackerTestA", 108), 1);
  uint32_t seen = 0;
  ASSERT_EQ(PlatformTrackerMemoryRead(0, &seen, 4), 1);
  EXPECT_EQ(seen, 41u);
  const uint32_t next = 42;
  std::memcpy(w.view, &next, 4);  // the tracker writes on: the reader sees it
  ASSERT_EQ(PlatformTrackerMemoryRead(0, &seen, 4), 1);
  EXPECT_EQ(seen, 42u);
  EXPECT_EQ(PlatformTrackerMemoryRead(104, &seen, 4), 1);
  EXPECT_EQ(PlatformTrackerMemoryRead(105, &seen, 4), 0);  // past what was mapped
  EXPECT_EQ(PlatformTrackerMemoryRead(0xFFFFFFF0u, &seen, 0x20), 0);
  PlatformTrackerMemoryClose();
  EXPECT_EQ(PlatformTrackerMemoryRead(0, &seen, 4), 0);
  PlatformTrackerMemoryClose();  // twice is harmless
}

TEST(TrackerMemory, AMappingSmallerThanTheRecordIsNotMapped) {
  // A section is a whole number of pages: ask for more than one page.
  Writer w("SightvantageTrackerTestB", 16);
  ASSERT_NE(w.view, nullptr);
  EXPECT_EQ(PlatformTrackerMemoryOpen("SightvantageTrackerTestB", 8192), 0);
  uint32_t seen = 0;
  EXPECT_EQ(PlatformTrackerMemoryRead(0, &seen, 4), 0);
}
