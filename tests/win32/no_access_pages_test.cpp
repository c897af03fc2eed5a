// The probes of host memory against the real seam: records that end where a
// no-access page begins. A read there is an access violation, which ends the
// test process with a line naming the address.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/module_state.h"
#include "engine/host_access.h"
#include "engine/surface_search.h"
#include "engine/view_engine.h"
#include "host/host_layout.h"
#include "host/readable_extents.h"
#include "win32/module_log.h"

namespace {

LONG WINAPI ReportAccessViolation(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2) {
    std::printf("read of a no-access page at 0x%08lx\n", static_cast<unsigned long>(r->ExceptionInformation[1]));
    std::fflush(stdout);
    ExitProcess(3);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// Two pages: the first readable and writable, the second no-access.
struct PageBeforeNoAccess {
  uint8_t* base;
  PageBeforeNoAccess() {
    SetUnhandledExceptionFilter(ReportAccessViolation);
    base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 0x2000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    EXPECT_TRUE(base != nullptr && VirtualProtect(base + 0x1000, 0x1000, PAGE_NOACCESS, &old));
  }
  ~PageBeforeNoAccess() { VirtualFree(base, 0, MEM_RELEASE); }
  // size bytes whose last one is the last before the no-access page.
  uint8_t* EndingAt(uint32_t size) { return base + 0x1000 - size; }
};

HostAddress AddressOf(const void* p) { return static_cast<HostAddress>(reinterpret_cast<uintptr_t>(p)); }

// Object data whose block directory has count entries, none of them "BLCK",
// written as far as size reaches.
void PutDirectory(uint8_t* data, uint32_t size, int32_t count) {
  std::memset(data, 0, size);
  uint8_t* directory = data + kBlockDirectory;
  std::memcpy(directory, "PNTR", 4);
  std::memcpy(directory + 4, &count, 4);
  for (uint32_t at = 8; kBlockDirectory + at + kBlockEntrySize <= size; at += kBlockEntrySize) {
    std::memcpy(directory + at, "VERT", 4);
    const uint32_t offset = 0x40;
    std::memcpy(directory + at + 4, &offset, 4);
  }
}

struct ObjectList {
  alignas(8) uint8_t header[kObjectListHeaderSize] = {};
  void Point(uint8_t* array, int32_t count) {
    const HostAddress a = AddressOf(array);
    std::memcpy(header + kObjectListArray, &a, 4);
    std::memcpy(header + kObjectListCount, &count, 4);
  }
};

double Search(ObjectList& list) {
  static ViewEngine engine;
  std::memset(&engine, 0, sizeof engine);
  engine.host.objectListAddress = AddressOf(list.header);
  SurfaceProbe p = {{47.5, -122.25, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, 0.0};
  EXPECT_EQ(1, FindWalkerSurface(&engine, &p));
  return p.best;
}

}  // namespace

TEST(NoAccessPages, ObjectDataIsNeverReadPastItsProbe) {
  const uint32_t sizes[] = {kBlockDirectory + kBlockDirectoryHead, kSceneryDataProbe - 1, kSceneryDataProbe,
                            kSceneryDataProbe + 4, kSceneryDataProbe + 8, kSceneryDataProbe + 16,
                            kSceneryDataProbe + 36};
  for (uint32_t size : sizes) {
    SCOPED_TRACE(size);
    PageBeforeNoAccess pages;
    uint8_t* data = pages.EndingAt(size);
    PutDirectory(data, size, 40);
    alignas(8) static uint8_t object[kSceneryObjectSize];
    const HostAddress d = AddressOf(data);
    std::memcpy(object + kSceneryObjectData, &d, 4);
    ObjectList list;
    list.Point(object, 1);
    EXPECT_EQ(1e10, Search(list));
    EXPECT_EQ(0u, FindSurfaceBlock(AddressOf(object)));
  }
}

// The search reads object records ahead of the one it traces: the count
// claims records past the array's end.
TEST(NoAccessPages, ObjectRecordsAheadAreNeverReadUnprobed) {
  alignas(8) static uint8_t data[512];
  PutDirectory(data, sizeof data, 0);
  for (int records = 1; records <= 3; ++records) {
    SCOPED_TRACE(records);
    PageBeforeNoAccess pages;
    uint8_t* array = pages.EndingAt(kSceneryObjectSize * static_cast<uint32_t>(records));
    const HostAddress d = AddressOf(data);
    for (int i = 0; i < records; ++i) std::memcpy(array + kSceneryObjectSize * i + kSceneryObjectData, &d, 4);
    ObjectList list;
    list.Point(array, records + 20);
    EXPECT_EQ(1e10, Search(list));
  }
}

TEST(NoAccessPages, ARegionFoundNeverAnswersPastItsEnd) {
  PageBeforeNoAccess pages;
  const uint64_t end = AddressOf(pages.base) + 0x1000u;
  ReadableExtents e;
  BeginReadableExtents(&e, 0);
  uint64_t lo = 0, hi = 0;
  EXPECT_EQ(0, FindReadableExtent(&e, end - 4, end + 4, &lo, &hi));
  EXPECT_EQ(1, FindReadableExtent(&e, end - 8, end, &lo, &hi));
  EXPECT_EQ(end, hi);
}

// The shut-down log reads the view layout word, whose address is the
// host's, only after its probe.
TEST(NoAccessPages, TheShutDownLogProbesTheViewLayoutWord) {
  PageBeforeNoAccess pages;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "sv-noaccess-log-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(root.c_str(), nullptr);
  const std::string log = root + "\\Sightvantage2004.log";
  std::fclose(std::fopen(log.c_str(), "wb"));
  ResetModuleState();
  std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", root.c_str());
  Module().engine.lastTime = 1.0;  // stepped: the view manager was looked for
  Module().engine.host.viewManager = AddressOf(pages.base);
  Module().engine.host.viewLayoutModeAddress = AddressOf(pages.base) + 0x1000u;
  LogModuleStart(1, 0);
  LogModuleStop(0, 0);
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  EXPECT_NE(text.str().find("view manager: found, layout mode unreadable\r\n"), std::string::npos) << text.str();
  DeleteFileA(log.c_str());
  DeleteFileA((log + ".old").c_str());
  RemoveDirectoryA(root.c_str());
}
