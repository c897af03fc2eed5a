// The traffic binding against a real container DLL (the stand-in's) in this
// process, through the real seam: stdcall interface calls and export lookup.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/wine_path.h"

#include <cstring>
#include <string>

#include "engine/traffic_list.h"
#include "host/host_records.h"
#include "traffic_list.h"

namespace {

TrafficEntry Entry(const char* name, int32_t id, int32_t excluded, int32_t fault) {
  TrafficEntry e;
  std::memset(&e, 0, sizeof e);
  std::snprintf(e.name, sizeof e.name, "%s", name);
  e.latitude = 0.8;
  e.longitude = -0.02;
  e.altitude = 1200.0;
  e.value3BA = 2.0;
  e.value534 = 0.5;
  e.id = id;
  e.excluded = excluded;
  e.fault = fault;
  return e;
}

TEST(TrafficBinding, ReadsTheContainersAircraftThroughItsInterface) {
  ResetTrafficList();
  TrafficItem items[8];
  // Not loaded yet: nothing is loaded by the module, nothing is read.
  EXPECT_EQ(0, ReadTrafficList(items, 8));

  HMODULE container = LoadLibraryA(WinePath(SV_TRAFFIC_CONTAINER_DLL).c_str());
  ASSERT_NE(nullptr, container);
  SetTrafficListFn setList = reinterpret_cast<SetTrafficListFn>(reinterpret_cast<void*>(GetProcAddress(container, "SetTrafficList")));
  ASSERT_NE(nullptr, setList);
  TrafficEntry list[] = {
      Entry("Cessna One", 11, 0, kTrafficFine),
      Entry("Left out", 12, 1, kTrafficFine),
      Entry("Broken", 13, 0, kTrafficNullResult),
      Entry("A name that is certainly longer than thirty-one", 14, 0, kTrafficFine),
  };
  setList(list, 4);

  // The first call binds and reads nothing; the next one reads.
  EXPECT_EQ(0, ReadTrafficList(items, 8));
  ASSERT_EQ(2, ReadTrafficList(items, 8));
  double latitude;
  std::memcpy(&latitude, &items[0].latitude, sizeof latitude);
  EXPECT_DOUBLE_EQ(0.8, latitude);
  // The identity is read when asked for (the lock does).
  ReadTrafficIdentity(&items[0]);
  ReadTrafficIdentity(&items[1]);
  EXPECT_EQ(11, items[0].id);
  EXPECT_STREQ("Cessna One", items[0].name);
  EXPECT_EQ(14, items[1].id);
  EXPECT_EQ(31u, std::strlen(items[1].name));

  // Capacity bounds the objects examined.
  EXPECT_EQ(1, ReadTrafficList(items, 1));
  ResetTrafficList();
  FreeLibrary(container);
}

}  // namespace
