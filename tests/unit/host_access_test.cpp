#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/host_access.h"
#include "engine/traffic_list.h"
#include "host/host_encoding.h"
#include "host/host_layout.h"
#include "engine/view_engine.h"
#include "fake/fake_platform.h"

namespace {

// Every test here ends with no read of host memory that was not probed first.
class HostReadsProbed : public ::testing::Test {
 protected:
  void SetUp() override { FakeReset(); }
  void TearDown() override { EXPECT_EQ(0, FakeHostFailedReads()) << "host memory read without a probe"; }
};
// The fixtures carry the functions' names, so the calls below say ::Name.
using RefreshHostModules = HostReadsProbed;
using FindActiveView = HostReadsProbed;
using ViewShownByWindow = HostReadsProbed;
using ReadTrafficList = HostReadsProbed;
using FindSurfaceBlock = HostReadsProbed;
using EncodeHostFixed64 = HostReadsProbed;
using HostAngle32 = HostReadsProbed;
using EncodeHostAngles = HostReadsProbed;
using EncodeHostPosition = HostReadsProbed;

// The host executable's fixed words, mapped where the host keeps them.
void MapHostImage() { FakeHostMap(0x47D000, 0x200); }

// Builds a HostModuleEntry chain in fake memory, in the order given.
struct ModuleSpec {
  const char* name;
  HostAddress base;
};
HostAddress BuildModuleList(const std::vector<ModuleSpec>& modules) {
  HostAddress head = 0, previous = 0;
  for (const ModuleSpec& m : modules) {
    HostAddress entry = FakeHostAlloc(20);
    FakeHostPut<uint32_t>(entry + 4, FakeHostString(m.name));
    FakeHostPut<uint32_t>(entry + 12, m.base);
    if (previous) FakeHostPut<uint32_t>(previous, entry);
    else head = entry;
    previous = entry;
  }
  return head;
}

ViewEngine* FreshEngine() {
  static ViewEngine engine;
  std::memset(&engine, 0, sizeof engine);
  return &engine;
}

TEST_F(RefreshHostModules, RecordsModuleBasesFromTheList) {
  struct Case {
    const char* what;
    std::vector<ModuleSpec> modules;
    HostAddress g3d;
    HostAddress global;
  };
  const Case cases[] = {
      {"both, upper case", {{"G3D.DLL", 0x20000000}, {"GLOBAL.DLL", 0x21000000}}, 0x20000000, 0x21000000},
      {"lower case g3d.dll", {{"kernel32.dll", 0x7C800000}, {"g3d.dll", 0x22000000}}, 0x22000000, 0},
      {"mixed case global", {{"Global.Dll", 0x23000000}}, 0, 0x23000000},
      {"_.DLL entry skipped", {{"_.DLL", 0x24000000}, {"G3D.DLL", 0x25000000}}, 0x25000000, 0},
      {"second GLOBAL.DLL ignored", {{"GLOBAL.DLL", 0x26000000}, {"GLOBAL.DLL", 0x27000000}}, 0, 0x26000000},
      {"second G3D.DLL ignored", {{"G3D.DLL", 0x28000000}, {"g3d.dll", 0x29000000}}, 0x28000000, 0},
      {"longer names do not match", {{"G3D.DLLX", 0x2A000000}, {"GLOBAL.DLL.BAK", 0x2B000000}}, 0, 0},
      {"no modules of interest", {{"fs9.exe", 0x400000}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    MapHostImage();
    HostAddress manager = FakeHostAlloc(0x50);
    FakeHostPut<uint32_t>(0x47D0B4, manager);
    HostAddress head = BuildModuleList(c.modules);
    FakeHostPut<uint32_t>(0x47D15C, head);
    ViewEngine* e = FreshEngine();

    EXPECT_EQ(1, ::RefreshHostModules(e));
    EXPECT_EQ(manager, e->host.viewManager);
    EXPECT_EQ(0x47D0BCu, e->host.viewLayoutModeAddress);
    EXPECT_EQ(head, e->host.moduleListHead);
    EXPECT_EQ(c.g3d, e->host.g3dBase);
    EXPECT_EQ(c.g3d ? c.g3d + 0xA5E30 : 0, e->host.objectListAddress);
    EXPECT_EQ(c.g3d ? c.g3d + 0xAEA50 : 0, e->host.viewMatrixAddress);
    EXPECT_EQ(c.global, e->host.globalBase);
    EXPECT_EQ(c.global ? c.global + 0x3000 : 0, e->host.towerBlockAddress);
    EXPECT_EQ(c.global ? c.global + 0x35B0 : 0, e->host.walkerPositionAddress);
    EXPECT_EQ(c.global ? c.global + 0x35C8 : 0, e->host.walkerOrientationAddress);
  }
}

TEST_F(RefreshHostModules, UnreadableHeadKeepsViewManagerAndRecordsNoBase) {
  FakeReset();
  MapHostImage();
  HostAddress manager = FakeHostAlloc(0x50);
  FakeHostPut<uint32_t>(0x47D0B4, manager);
  HostAddress head = BuildModuleList({{"G3D.DLL", 0x20000000}});
  FakeHostSetReadable(head, 0);
  FakeHostPut<uint32_t>(0x47D15C, head);
  ViewEngine* e = FreshEngine();
  e->host.moduleListHead = 0x12345678;

  EXPECT_EQ(0, ::RefreshHostModules(e));
  EXPECT_EQ(manager, e->host.viewManager);
  EXPECT_EQ(0x47D0BCu, e->host.viewLayoutModeAddress);
  EXPECT_EQ(0u, e->host.moduleListHead);
  EXPECT_EQ(0u, e->host.g3dBase);
  EXPECT_EQ(0u, e->host.globalBase);
  EXPECT_EQ(0u, e->host.towerBlockAddress);

  // A null head is just as unreadable.
  FakeHostPut<uint32_t>(0x47D15C, 0);
  EXPECT_EQ(0, ::RefreshHostModules(e));
  EXPECT_EQ(manager, e->host.viewManager);
}

TEST_F(RefreshHostModules, UnmappedHostImageGivesNothingAndDoesNotCrash) {
  FakeReset();
  ViewEngine* e = FreshEngine();
  e->host.viewManager = 0x1234;
  EXPECT_EQ(0, ::RefreshHostModules(e));
  EXPECT_EQ(0u, e->host.viewManager);
  EXPECT_EQ(0x47D0BCu, e->host.viewLayoutModeAddress);
  EXPECT_EQ(0u, e->host.moduleListHead);
}

TEST_F(RefreshHostModules, WalkStopsAtUnreadableEntryOrName) {
  FakeReset();
  MapHostImage();
  HostAddress head = BuildModuleList({{"kernel32.dll", 0x7C800000}, {"GLOBAL.DLL", 0x21000000},
                                      {"G3D.DLL", 0x20000000}});
  FakeHostPut<uint32_t>(0x47D15C, head);
  // The second entry's name is unreadable: skipped; the third entry is unreadable: walk ends.
  HostAddress second = FakeHostGet<uint32_t>(head);
  HostAddress third = FakeHostGet<uint32_t>(second);
  FakeHostSetReadable(FakeHostGet<uint32_t>(second + 4), 0);
  FakeHostSetReadable(third, 0);
  ViewEngine* e = FreshEngine();
  EXPECT_EQ(1, ::RefreshHostModules(e));
  EXPECT_EQ(0u, e->host.globalBase);
  EXPECT_EQ(0u, e->host.g3dBase);

  // Once readable again, the next frame finds both.
  FakeHostSetReadable(FakeHostGet<uint32_t>(second + 4), 1);
  FakeHostSetReadable(third, 1);
  EXPECT_EQ(1, ::RefreshHostModules(e));
  EXPECT_EQ(0x21000000u, e->host.globalBase);
  EXPECT_EQ(0x20000000u, e->host.g3dBase);
}

TEST_F(RefreshHostModules, RecordedModuleIsNeverLookedUpAgain) {
  FakeReset();
  MapHostImage();
  FakeHostPut<uint32_t>(0x47D15C, BuildModuleList({{"G3D.DLL", 0x20000000}}));
  ViewEngine* e = FreshEngine();
  EXPECT_EQ(1, ::RefreshHostModules(e));
  FakeHostPut<uint32_t>(0x47D15C, BuildModuleList({{"G3D.DLL", 0x30000000}, {"GLOBAL.DLL", 0x31000000}}));
  EXPECT_EQ(1, ::RefreshHostModules(e));
  EXPECT_EQ(0x20000000u, e->host.g3dBase);
  EXPECT_EQ(0x31000000u, e->host.globalBase);
}

TEST_F(RefreshHostModules, CyclicListEnds) {
  FakeReset();
  MapHostImage();
  HostAddress head = BuildModuleList({{"a.dll", 1}, {"b.dll", 2}});
  FakeHostPut<uint32_t>(FakeHostGet<uint32_t>(head), head);  // b -> a
  FakeHostPut<uint32_t>(0x47D15C, head);
  ViewEngine* e = FreshEngine();
  EXPECT_EQ(1, ::RefreshHostModules(e));
  EXPECT_EQ(0u, e->host.g3dBase);
}

// Builds list `field` (0x20, 0x30, 0x40) with windows showing the given types.
void BuildWindowList(HostAddress manager, uint32_t field, const std::vector<int32_t>& types,
                     std::vector<HostAddress>* views) {
  HostAddress list = FakeHostAlloc(static_cast<uint32_t>(4 * (types.empty() ? 1 : types.size())));
  for (size_t i = 0; i < types.size(); ++i) {
    HostAddress window = FakeHostAlloc(0x40);
    HostAddress view = FakeHostAlloc(sizeof(HostView));
    FakeHostPut<int32_t>(view + 0x20, types[i]);
    FakeHostPut<uint32_t>(window + 0x18, view);
    FakeHostPut<uint32_t>(list + 4 * static_cast<uint32_t>(i), window);
    views->push_back(view);
  }
  FakeHostPut<uint32_t>(manager + field, list);
  FakeHostPut<int32_t>(manager + field + 8, static_cast<int32_t>(types.size()));
}

ViewEngine* EngineWithManager(HostAddress manager) {
  ViewEngine* e = FreshEngine();
  e->host.viewManager = manager;
  e->host.viewLayoutModeAddress = 0x47D0BC;
  return e;
}

TEST_F(FindActiveView, PicksListByLayoutModeAndFirstKnownViewType) {
  struct Case {
    const char* what;
    int32_t mode;
    std::vector<int32_t> types;  // of the list the mode selects
    int expectedIndex;           // -1: none
  };
  const Case cases[] = {
      {"mode 3, cockpit", 3, {2}, 0},
      {"mode 4, spot", 4, {4}, 0},
      {"mode 5, walker", 5, {1250}, 0},
      {"types 1 and 3 count", 3, {1, 3}, 0},
      {"type 7 then type 2", 3, {7, 2}, 1},
      {"no known type", 4, {0, 5, 7, 1249, 1251}, -1},
      {"count 0", 3, {}, -1},
      {"mode 6", 6, {2}, -1},
      {"mode 0", 0, {2}, -1},
  };
  const uint32_t fieldOf[] = {0x20, 0x30, 0x40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    MapHostImage();
    HostAddress manager = FakeHostAlloc(0x50);
    std::vector<HostAddress> selected, other;
    int listIndex = (c.mode >= 3 && c.mode <= 5) ? c.mode - 3 : 0;
    for (int k = 0; k < 3; ++k) {
      // The lists not selected show a cockpit view that must not be returned.
      if (k == listIndex) BuildWindowList(manager, fieldOf[k], c.types, &selected);
      else BuildWindowList(manager, fieldOf[k], {2}, &other);
    }
    FakeHostPut<int32_t>(0x47D0BC, c.mode);
    HostAddress expected = c.expectedIndex < 0 ? 0 : selected[static_cast<size_t>(c.expectedIndex)];
    EXPECT_EQ(expected, ::FindActiveView(EngineWithManager(manager)));
  }
}

TEST_F(FindActiveView, ReadsLayoutModeAtEachCall) {
  FakeReset();
  MapHostImage();
  HostAddress manager = FakeHostAlloc(0x50);
  std::vector<HostAddress> v3, v4, v5;
  BuildWindowList(manager, 0x20, {2}, &v3);
  BuildWindowList(manager, 0x30, {4}, &v4);
  BuildWindowList(manager, 0x40, {1250}, &v5);
  ViewEngine* e = EngineWithManager(manager);
  FakeHostPut<int32_t>(0x47D0BC, 3);
  EXPECT_EQ(v3[0], ::FindActiveView(e));
  FakeHostPut<int32_t>(0x47D0BC, 5);
  EXPECT_EQ(v5[0], ::FindActiveView(e));
  FakeHostPut<int32_t>(0x47D0BC, 4);
  EXPECT_EQ(v4[0], ::FindActiveView(e));
}

TEST_F(FindActiveView, BadHostPointersGiveNoneOrAreSkipped) {
  FakeReset();
  MapHostImage();
  HostAddress manager = FakeHostAlloc(0x50);
  std::vector<HostAddress> views;
  BuildWindowList(manager, 0x20, {2, 2, 2, 4}, &views);
  FakeHostPut<int32_t>(0x47D0BC, 3);
  HostAddress list = FakeHostGet<uint32_t>(manager + 0x20);
  ViewEngine* e = EngineWithManager(manager);

  // Window 0: null element; window 1: unreadable window record;
  // window 2: unreadable view; window 3 is found.
  FakeHostPut<uint32_t>(list, 0);
  FakeHostSetReadable(FakeHostGet<uint32_t>(list + 4), 0);
  FakeHostSetReadable(views[2], 0);
  EXPECT_EQ(views[3], ::FindActiveView(e));

  // A count beyond the list's memory stops at its end.
  FakeHostPut<int32_t>(manager + 0x28, 0x7FFFFFFF);
  EXPECT_EQ(views[3], ::FindActiveView(e));
  FakeHostSetReadable(views[3], 0);
  EXPECT_EQ(0u, ::FindActiveView(e));

  // Negative count, unreadable list, missing manager, unreadable mode.
  FakeHostSetReadable(views[3], 1);
  FakeHostPut<int32_t>(manager + 0x28, -4);
  EXPECT_EQ(0u, ::FindActiveView(e));
  FakeHostPut<int32_t>(manager + 0x28, 4);
  EXPECT_EQ(views[3], ::FindActiveView(e));
  FakeHostSetReadable(list, 0);
  EXPECT_EQ(0u, ::FindActiveView(e));
  FakeHostSetReadable(list, 1);
  FakeHostSetReadable(manager, 0);
  EXPECT_EQ(0u, ::FindActiveView(e));
  FakeHostSetReadable(manager, 1);
  EXPECT_EQ(views[3], ::FindActiveView(e));
  e->host.viewLayoutModeAddress = 0;
  EXPECT_EQ(0u, ::FindActiveView(e));
  EXPECT_EQ(0u, ::FindActiveView(EngineWithManager(0)));
}

// A record counts as shown when a window of any of the three lists shows
// it, whatever its type and the layout mode; bad pointers are skipped.
TEST_F(ViewShownByWindow, LooksThroughEveryListOfTheManager) {
  MapHostImage();
  HostAddress manager = FakeHostAlloc(0x50);
  std::vector<HostAddress> v3, v4, v5;
  BuildWindowList(manager, 0x20, {2, 7}, &v3);
  BuildWindowList(manager, 0x30, {4}, &v4);
  BuildWindowList(manager, 0x40, {0, 1250}, &v5);
  FakeHostPut<int32_t>(0x47D0BC, 3);
  ViewEngine* e = EngineWithManager(manager);
  for (HostAddress v : {v3[0], v3[1], v4[0], v5[0], v5[1]}) EXPECT_EQ(1, ::ViewShownByWindow(e, v)) << v;
  EXPECT_EQ(0, ::ViewShownByWindow(e, FakeHostAlloc(sizeof(HostView))));
  EXPECT_EQ(0, ::ViewShownByWindow(e, 0));

  // An unreadable window of the first list, the second list unreadable:
  // the record the third list shows is still found.
  FakeHostSetReadable(FakeHostGet<uint32_t>(FakeHostGet<uint32_t>(manager + 0x20)), 0);
  FakeHostSetReadable(FakeHostGet<uint32_t>(manager + 0x30), 0);
  EXPECT_EQ(0, ::ViewShownByWindow(e, v3[0]));
  EXPECT_EQ(0, ::ViewShownByWindow(e, v4[0]));
  EXPECT_EQ(1, ::ViewShownByWindow(e, v5[1]));
  FakeHostPut<int32_t>(manager + 0x48, 0);
  EXPECT_EQ(0, ::ViewShownByWindow(e, v5[1]));
  EXPECT_EQ(0, ::ViewShownByWindow(EngineWithManager(0), v3[1]));
}

// The aircraft container: acontain.dll's Linkage, its interface and aircraft.
struct Aircraft {
  int32_t id;
  double latitude, longitude, altitude;
  double at3BA, at534;
  std::string name;
  uint32_t word40;
};

struct TrafficHost {
  HostAddress linkage = 0;
  HostAddress create = 0;
  HostAddress count = 0;
  HostAddress get = 0;
  int useReportedCount = 0;  // else the number of objects
  int32_t reportedCount = 0;
  std::vector<HostAddress> objects;
};

HostAddress BuildAircraftObject(const Aircraft& a) {
  HostAddress data = FakeHostAlloc(0x1700);
  FakeHostPut<uint32_t>(data + 0x40, a.word40);
  FakeHostPut<double>(data + 0x192, a.latitude);
  FakeHostPut<double>(data + 0x19A, a.longitude);
  FakeHostPut<double>(data + 0x1A2, a.altitude);
  FakeHostPut<double>(data + 0x3BA, a.at3BA);
  FakeHostPut<double>(data + 0x534, a.at534);
  std::memcpy(FakeHostBytes(data + 0x165F, static_cast<uint32_t>(a.name.size() + 1)), a.name.c_str(),
              a.name.size() + 1);
  HostAddress result = FakeHostAlloc(0x30);
  FakeHostPut<uint32_t>(result + 0x28, data);
  HostAddress object = FakeHostAlloc(0x10);
  HostAddress table = FakeHostAlloc(0x20);
  FakeHostPut<uint32_t>(object, table);
  FakeHostPut<int32_t>(object + 4, a.id);
  FakeHostPut<uint32_t>(table + 0x10, FakeHostFunction([object, result](const uint32_t* args, int argc) {
                          return (argc == 1 && args[0] == object) ? result : 0u;
                        }));
  return object;
}

// Registers acontain.dll with an interface over host->objects.
void BuildTrafficHost(TrafficHost* host) {
  HostAddress iface = FakeHostAlloc(8);
  HostAddress table = FakeHostAlloc(12);
  host->count = FakeHostFunction([host, iface](const uint32_t* args, int argc) {
    if (argc != 1 || args[0] != iface) return 0u;
    return static_cast<uint32_t>(host->useReportedCount ? host->reportedCount
                                                        : static_cast<int32_t>(host->objects.size()));
  });
  host->get = FakeHostFunction([host, iface](const uint32_t* args, int argc) {
    if (argc != 2 || args[0] != iface || args[1] >= host->objects.size()) return 0u;
    return host->objects[args[1]];
  });
  FakeHostPut<uint32_t>(table + 4, host->count);
  FakeHostPut<uint32_t>(table + 8, host->get);
  FakeHostPut<uint32_t>(iface, table);
  host->create = FakeHostFunction([iface](const uint32_t*, int argc) { return argc == 0 ? iface : 0u; });
  host->linkage = FakeHostAlloc(0x60);
  FakeHostPut<uint32_t>(host->linkage + 0x4C, host->create);
  FakeSetModuleExport("acontain.dll", "Linkage", host->linkage);
}

// Host records are packed: compare copies, not references to their fields.
template <typename T>
T Field(T packedField) {
  return packedField;
}

Aircraft Plane(int32_t id, const char* name, uint32_t word40 = 0) {
  return Aircraft{id, 0.1 * id, -0.2 * id, 100.0 * id, 2.0 * id, 0.5, name, word40};
}

TEST_F(ReadTrafficList, UnboundInterfaceConnectsAndReturnsZeroOnThatCall) {
  FakeReset();
  ResetTrafficList();
  TrafficItem items[4];
  // No acontain.dll: every call tries again and reads nothing.
  EXPECT_EQ(0, ::ReadTrafficList(items, 4));
  EXPECT_EQ(0, ::ReadTrafficList(items, 4));

  TrafficHost host;
  BuildTrafficHost(&host);
  host.objects.push_back(BuildAircraftObject(Plane(7, "Cessna")));
  EXPECT_EQ(0, ::ReadTrafficList(items, 4));
  EXPECT_EQ(1, FakeHostCallCount(host.create));
  EXPECT_EQ(0, FakeHostCallCount(host.count));
  EXPECT_EQ(1, ::ReadTrafficList(items, 4));
  EXPECT_EQ(1, FakeHostCallCount(host.create));
  ReadTrafficIdentity(&items[0]);
  EXPECT_EQ(7, Field(items[0].id));
}

TEST_F(ReadTrafficList, InterfaceWithoutFunctionsStaysUnbound) {
  struct Case {
    const char* what;
    int nullCreate, nullIface, nullCount;
  };
  const Case cases[] = {
      {"Linkage entry null", 1, 0, 0},
      {"interface null", 0, 1, 0},
      {"count entry null", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    ResetTrafficList();
    TrafficHost host;
    BuildTrafficHost(&host);
    host.objects.push_back(BuildAircraftObject(Plane(1, "A")));
    if (c.nullCreate) FakeHostPut<uint32_t>(host.linkage + 0x4C, 0);
    if (c.nullIface) {
      FakeHostPut<uint32_t>(host.linkage + 0x4C, FakeHostFunction([](const uint32_t*, int) { return 0u; }));
    }
    if (c.nullCount) {
      HostAddress iface = HostCall0(host.create);
      FakeHostPut<uint32_t>(FakeHostGet<uint32_t>(iface) + 4, 0);
    }
    TrafficItem items[2];
    EXPECT_EQ(0, ::ReadTrafficList(items, 2));
    EXPECT_EQ(0, ::ReadTrafficList(items, 2));
    EXPECT_EQ(0, FakeHostCallCount(host.get));
  }
}

TEST_F(ReadTrafficList, CopiesThePositionAndTheIdentityOnlyWhenAsked) {
  FakeReset();
  ResetTrafficList();
  TrafficHost host;
  BuildTrafficHost(&host);
  Aircraft a{42, 0.75, -1.5, 3500.0, 2.5, -0.5, "Boeing 737-400", 0};
  host.objects.push_back(BuildAircraftObject(a));
  TrafficItem items[2];
  std::memset(items, 0xAB, sizeof items);
  ::ReadTrafficList(items, 2);
  ASSERT_EQ(1, ::ReadTrafficList(items, 2));
  EXPECT_EQ(0.75, Field(items[0].latitude));
  EXPECT_EQ(-1.5, Field(items[0].longitude));
  EXPECT_EQ(3500.0, Field(items[0].altitude));
  EXPECT_EQ(0, Field(items[0].excluded));
  EXPECT_EQ(0.0, Field(items[0].distance));
  EXPECT_EQ(0.0, Field(items[0].offset[0]));
  // The identity waits until the lock asks for it.
  EXPECT_EQ(0, Field(items[0].id));
  EXPECT_STREQ("", items[0].name);
  ReadTrafficIdentity(&items[0]);
  EXPECT_EQ(42, Field(items[0].id));
  EXPECT_STREQ("Boeing 737-400", items[0].name);
}

TEST_F(ReadTrafficList, SkipsObjectsThatAreNotAircraft) {
  struct Case {
    const char* what;
    int breakWhat;  // which link of the chain is broken
  };
  enum { kNullObject, kNullTable, kNullEntry, kNullResult, kNullData, kWord40, kUnreadableData, kUnreadableObject };
  const Case cases[] = {
      {"null object", kNullObject},       {"null function table", kNullTable},
      {"null table entry 4", kNullEntry}, {"null result", kNullResult},
      {"null aircraft data", kNullData},  {"data word +0x40 non-zero", kWord40},
      {"unreadable data", kUnreadableData}, {"unreadable object", kUnreadableObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    ResetTrafficList();
    TrafficHost host;
    BuildTrafficHost(&host);
    host.objects.push_back(BuildAircraftObject(Plane(1, "First")));
    HostAddress bad = BuildAircraftObject(Plane(2, "Broken", c.breakWhat == kWord40 ? 1u : 0u));
    HostAddress table = FakeHostGet<uint32_t>(bad);
    HostAddress entry = FakeHostGet<uint32_t>(table + 0x10);
    HostAddress result = HostCall1(entry, bad);
    HostAddress data = FakeHostGet<uint32_t>(result + 0x28);
    switch (c.breakWhat) {
      case kNullObject: bad = 0; break;
      case kNullTable: FakeHostPut<uint32_t>(bad, 0); break;
      case kNullEntry: FakeHostPut<uint32_t>(table + 0x10, 0); break;
      case kNullResult: FakeHostPut<uint32_t>(table + 0x10, FakeHostFunction([](const uint32_t*, int) { return 0u; })); break;
      case kNullData: FakeHostPut<uint32_t>(result + 0x28, 0); break;
      case kUnreadableData: FakeHostSetReadable(data, 0); break;
      case kUnreadableObject: FakeHostSetReadable(bad, 0); break;
      default: break;
    }
    host.objects.push_back(bad);
    host.objects.push_back(BuildAircraftObject(Plane(3, "Third")));
    TrafficItem items[4];
    ::ReadTrafficList(items, 4);
    ASSERT_EQ(2, ::ReadTrafficList(items, 4));
    ReadTrafficIdentity(&items[0]);
    ReadTrafficIdentity(&items[1]);
    EXPECT_EQ(1, Field(items[0].id));
    EXPECT_EQ(3, Field(items[1].id));
    EXPECT_STREQ("Third", items[1].name);
  }
}

TEST_F(ReadTrafficList, CapacityBoundsTheObjectsExamined) {
  struct Case {
    const char* what;
    int objects;
    int32_t reportedCount;
    int capacity;
    int expectedItems;
    int expectedGets;
  };
  const int32_t kObjectCount = -1;  // the host reports the number of objects
  const Case cases[] = {
      {"capacity 0 never calls get", 3, kObjectCount, 0, 0, 0},
      {"negative capacity", 3, kObjectCount, -5, 0, 0},
      {"capacity below count", 5, kObjectCount, 2, 2, 2},
      {"absurd count", 2, 0x7FFFFFFF, 4, 2, 4},
      {"negative count", 2, INT32_MIN, 4, 0, 0},
      {"count below objects", 3, 1, 4, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    ResetTrafficList();
    TrafficHost host;
    BuildTrafficHost(&host);
    for (int i = 0; i < c.objects; ++i) host.objects.push_back(BuildAircraftObject(Plane(i + 1, "P")));
    if (c.reportedCount != kObjectCount) {
      host.useReportedCount = 1;
      host.reportedCount = c.reportedCount;
    }
    TrafficItem items[8];
    EXPECT_EQ(0, ::ReadTrafficList(items, 8));  // binds
    EXPECT_EQ(c.expectedItems, ::ReadTrafficList(items, c.capacity));
    EXPECT_EQ(c.expectedGets, FakeHostCallCount(host.get));
  }
}

TEST_F(ReadTrafficList, NameIsBoundedAndTerminated) {
  struct Case {
    const char* what;
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"40 characters", std::string(40, 'N'), std::string(31, 'N')},
      {"31 characters", std::string(31, 'x'), std::string(31, 'x')},
      {"32 characters", std::string(32, 'y'), std::string(31, 'y')},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    ResetTrafficList();
    TrafficHost host;
    BuildTrafficHost(&host);
    host.objects.push_back(BuildAircraftObject(Plane(1, c.name.c_str())));
    TrafficItem items[1];
    std::memset(items, 0x5A, sizeof items);
    ::ReadTrafficList(items, 1);
    ASSERT_EQ(1, ::ReadTrafficList(items, 1));
    ReadTrafficIdentity(&items[0]);
    EXPECT_EQ(c.expected, std::string(items[0].name));
    EXPECT_EQ(0, items[0].name[31]);
  }
}

TEST_F(ReadTrafficList, NameEndingAtTheEndOfReadableDataIsCopiedUpToThere) {
  FakeReset();
  ResetTrafficList();
  TrafficHost host;
  BuildTrafficHost(&host);
  HostAddress object = BuildAircraftObject(Plane(9, "unused"));
  // Replace the data by one that ends five characters into an unterminated name.
  HostAddress data = FakeHostAlloc(0x165F + 5);
  std::memcpy(FakeHostBytes(data + 0x165F, 5), "ABCDE", 5);
  HostAddress table = FakeHostGet<uint32_t>(object);
  HostAddress result = HostCall1(FakeHostGet<uint32_t>(table + 0x10), object);
  FakeHostPut<uint32_t>(result + 0x28, data);
  host.objects.push_back(object);
  TrafficItem items[1];
  ::ReadTrafficList(items, 1);
  ASSERT_EQ(1, ::ReadTrafficList(items, 1));
  ReadTrafficIdentity(&items[0]);
  EXPECT_STREQ("ABCDE", items[0].name);
}

// An aircraft whose object (its function table and identifier) and result
// record (its data pointer at +0x28) each end at a no-access page after the
// given number of bytes; its data is whole.
HostAddress BuildAircraftBeforeGuards(uint32_t objectBytes, uint32_t resultBytes) {
  const HostAddress ordinary = BuildAircraftObject(Plane(5, "Guarded"));
  const HostAddress table = FakeHostGet<uint32_t>(ordinary);
  const HostAddress data = FakeHostGet<uint32_t>(HostCall1(FakeHostGet<uint32_t>(table + 0x10), ordinary) + 0x28);
  const HostAddress object = FakeHostAllocBeforeGuard(objectBytes);
  const HostAddress result = FakeHostAllocBeforeGuard(resultBytes);
  FakeHostPut<uint32_t>(object, table);
  if (objectBytes >= 8) FakeHostPut<int32_t>(object + 4, 5);
  if (resultBytes >= 0x2C) FakeHostPut<uint32_t>(result + 0x28, data);
  FakeHostPut<uint32_t>(table + 0x10, FakeHostFunction([result](const uint32_t*, int) { return result; }));
  return object;
}

// Records that end right after the bytes probed of them, or inside them:
// the list read and the identity's read never touch the page after them.
// After 96 probes the list asks for the region of the next thing it probes:
// 93 to 95 unreadable objects before make that the result's data pointer
// whichever of the aircraft's records before it are probed.
TEST_F(ReadTrafficList, RecordsEndingAtANoAccessPageAreNeverReadPastTheirProbes) {
  struct Case {
    const char* what;
    uint32_t objectBytes, resultBytes;
    int unreadableBefore;
    int filled;
  };
  const Case cases[] = {
      {"whole records", 8, 0x2C, 0, 1},
      {"whole records after the probes that pay for a question", 8, 0x2C, 95, 1},
      {"the identifier in the no-access page", 4, 0x2C, 0, 0},
      {"half the identifier in it", 6, 0x2C, 0, 0},
      {"the data pointer in it", 8, 0x28, 0, 0},
      {"half the data pointer in it", 8, 0x2A, 0, 0},
      {"half the data pointer in it, its region asked for after 95", 8, 0x2A, 95, 0},
      {"half the data pointer in it, its region asked for after 94", 8, 0x2A, 94, 0},
      {"half the data pointer in it, its region asked for after 93", 8, 0x2A, 93, 0},
      {"the data pointer in it, its region asked for", 8, 0x28, 95, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    ResetTrafficList();
    TrafficHost host;
    BuildTrafficHost(&host);
    for (int i = 0; i < c.unreadableBefore; ++i) host.objects.push_back(0x100);
    host.objects.push_back(BuildAircraftBeforeGuards(c.objectBytes, c.resultBytes));
    static TrafficItem items[100];
    ::ReadTrafficList(items, 100);
    ASSERT_EQ(c.filled, ::ReadTrafficList(items, 100));
    for (int i = 0; i < c.filled; ++i) ReadTrafficIdentity(&items[i]);
    if (c.filled) {
      EXPECT_EQ(5, Field(items[0].id));
    }
    EXPECT_EQ(0, FakeHostGuardReads());
  }
}

// Two aircraft objects side by side at the end of a region, the second with
// its function table's pointer only, its identifier in the no-access page.
// The region is learnt from the first one's probe (after 96 others): the
// second lies in it but is not whole there.
TEST_F(ReadTrafficList, AnObjectNotWholeInALearntRegionIsNeverReadPastIt) {
  FakeReset();
  ResetTrafficList();
  TrafficHost host;
  BuildTrafficHost(&host);
  const HostAddress whole = BuildAircraftBeforeGuards(8, 0x2C);
  const HostAddress table = FakeHostGet<uint32_t>(whole);
  const HostAddress pair = FakeHostAllocBeforeGuard(12);
  FakeHostPut<uint32_t>(pair, table);
  FakeHostPut<int32_t>(pair + 4, 5);
  FakeHostPut<uint32_t>(pair + 8, table);
  for (int i = 0; i < 96; ++i) host.objects.push_back(0x100);
  host.objects.push_back(pair);
  host.objects.push_back(pair + 8);
  static TrafficItem items[100];
  ::ReadTrafficList(items, 100);
  ASSERT_EQ(1, ::ReadTrafficList(items, 100));
  EXPECT_EQ(pair, items[0].object);
  ReadTrafficIdentity(&items[0]);
  EXPECT_EQ(5, Field(items[0].id));
  EXPECT_EQ(0, FakeHostGuardReads());
}

// Scenery object data with a block directory of the given entries.
struct Block {
  const char* tag;
  uint32_t offset;
};
HostAddress BuildSceneryObject(const char* directoryTag, const std::vector<Block>& blocks, HostAddress* dataOut,
                               int32_t count = -1) {
  HostAddress data = FakeHostAlloc(0x7C + 8 + 8 * static_cast<uint32_t>(blocks.size()) + 200);
  std::memcpy(FakeHostBytes(data + 0x7C, 4), directoryTag, 4);
  FakeHostPut<int32_t>(data + 0x80, count >= 0 ? count : static_cast<int32_t>(blocks.size()));
  for (size_t i = 0; i < blocks.size(); ++i) {
    HostAddress entry = data + 0x84 + 8 * static_cast<uint32_t>(i);
    std::memcpy(FakeHostBytes(entry, 4), blocks[i].tag, 4);
    FakeHostPut<uint32_t>(entry + 4, blocks[i].offset);
  }
  HostAddress object = FakeHostAlloc(104);
  FakeHostPut<uint32_t>(object + 0x60, data);
  if (dataOut) *dataOut = data;
  return object;
}

TEST_F(FindSurfaceBlock, ReturnsFirstPresentBlckEntryPlusItsOffset) {
  struct Case {
    const char* what;
    const char* directoryTag;
    std::vector<Block> blocks;
    int expectedEntry;  // -1: none
    uint32_t expectedOffset;
  };
  const Case cases[] = {
      {"single BLCK", "PNTR", {{"BLCK", 0x40}}, 0, 0x40},
      {"after other tags", "PNTR", {{"VERT", 0x10}, {"FACE", 0x20}, {"BLCK", 0x30}}, 2, 0x30},
      {"BLCK with offset 0 skipped", "PNTR", {{"BLCK", 0}, {"BLCK", 0x18}}, 1, 0x18},
      {"only absent BLCK", "PNTR", {{"BLCK", 0}}, -1, 0},
      {"no BLCK", "PNTR", {{"VERT", 0x10}}, -1, 0},
      {"no PNTR", "RTNP", {{"BLCK", 0x40}}, -1, 0},
      {"a tag that differs only in its last byte", "PNTX", {{"BLCK", 0x40}}, -1, 0},
      {"lower-case tag is another tag", "PNTR", {{"blck", 0x40}}, -1, 0},
      {"empty directory", "PNTR", {}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeReset();
    HostAddress data = 0;
    HostAddress object = BuildSceneryObject(c.directoryTag, c.blocks, &data);
    HostAddress expected =
        c.expectedEntry < 0 ? 0 : data + 0x84 + 8 * static_cast<uint32_t>(c.expectedEntry) + c.expectedOffset;
    EXPECT_EQ(expected, ::FindSurfaceBlock(object));
  }
}

TEST_F(FindSurfaceBlock, BadDataGivesNone) {
  FakeReset();
  HostAddress data = 0;
  HostAddress object = BuildSceneryObject("PNTR", {{"BLCK", 0x40}}, &data);
  ASSERT_NE(0u, ::FindSurfaceBlock(object));

  FakeHostSetReadable(data, 0);
  EXPECT_EQ(0u, ::FindSurfaceBlock(object));
  FakeHostSetReadable(data, 1);

  // Fewer than 200 readable bytes of data.
  HostAddress shortData = FakeHostAlloc(199);
  FakeHostPut<uint32_t>(object + 0x60, shortData);
  EXPECT_EQ(0u, ::FindSurfaceBlock(object));

  FakeHostPut<uint32_t>(object + 0x60, 0);
  EXPECT_EQ(0u, ::FindSurfaceBlock(object));
  EXPECT_EQ(0u, ::FindSurfaceBlock(0));

  // An entry count past the data's memory stops at its end; a negative one reads nothing.
  HostAddress far = BuildSceneryObject("PNTR", {{"VERT", 8}}, nullptr, 0x7FFFFFFF);
  EXPECT_EQ(0u, ::FindSurfaceBlock(far));
  HostAddress negative = BuildSceneryObject("PNTR", {{"BLCK", 8}}, nullptr, -1);
  FakeHostPut<int32_t>(FakeHostGet<uint32_t>(negative + 0x60) + 0x80, -1);
  EXPECT_EQ(0u, ::FindSurfaceBlock(negative));
}

TEST_F(EncodeHostFixed64, IntegerPartTowardZeroAndFractionOfMagnitude) {
  struct Case {
    double v;
    int32_t integerPart;
    uint32_t fraction;
  };
  const Case cases[] = {
      {-1.25, -1, 1073741823u},
      {1.25, 1, 1073741823u},
      {0.0, 0, 0u},
      {-0.5, 0, 2147483647u},
      {2.5, 2, 2147483647u},
      {-3.0, -3, 0u},
      {100.75, 100, 3221225471u},
      {2147483647.5, 2147483647, 2147483647u},
      {-2147483648.25, INT32_MIN, 1073741823u},
      // Beyond 32 bits the integer part keeps its low 32 bits, as the
      // host's word does; non-finite values encode as zero.
      {2147483648.0, INT32_MIN, 0u},
      {-2147483649.0, INT32_MAX, 0u},
      {-4294967296.0, 0, 0u},
      {-3611402020.5, 683565276, 2147483647u},
      {1e300, 0, 0u},
      {std::numeric_limits<double>::infinity(), 0, 0u},
      {-std::numeric_limits<double>::infinity(), 0, 0u},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    int32_t ip = 12345;
    uint32_t frac = 12345;
    ::EncodeHostFixed64(c.v, &ip, &frac);
    EXPECT_EQ(c.integerPart, ip);
    EXPECT_EQ(c.fraction, frac);
  }
}

TEST_F(HostAngle32, ScalesTruncatesAndWraps) {
  struct Case {
    double degrees;
    uint32_t expected;
  };
  const Case cases[] = {
      {0.0, 0u},
      {90.0, 1073741823u},
      {180.0, 2147483647u},
      {360.0, 4294967295u},
      {-90.0, 3221225473u},  // -1073741823 wrapped
      {-360.0, 1u},          // -4294967295 wrapped
      {450.0, 1073741822u},  // 5368709118 wrapped
      {-720.0, 2u},
      {std::numeric_limits<double>::quiet_NaN(), 0u},
      {std::numeric_limits<double>::infinity(), 0u},
      {-std::numeric_limits<double>::infinity(), 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(c.expected, ::HostAngle32(c.degrees));
  }
  // Far beyond 64 bits the low 32 bits are still those of the truncated value
  // (here a multiple of 2^32), with no undefined conversion on the way.
  EXPECT_EQ(0u, ::HostAngle32(1e30));
  EXPECT_EQ(0u, ::HostAngle32(-1e30));
}

TEST_F(EncodeHostAngles, WritesPitchBankHeading) {
  FakeReset();
  HostAddress dest = FakeHostAlloc(16);
  FakeHostPut<uint32_t>(dest + 12, 0xDEADBEEF);
  ::EncodeHostAngles(-90.0, 90.0, 180.0, dest);
  EXPECT_EQ(3221225473u, FakeHostGet<uint32_t>(dest));
  EXPECT_EQ(2147483647u, FakeHostGet<uint32_t>(dest + 4));
  EXPECT_EQ(1073741823u, FakeHostGet<uint32_t>(dest + 8));
  EXPECT_EQ(0xDEADBEEFu, FakeHostGet<uint32_t>(dest + 12));

  ::EncodeHostAngles(0.0, 90.0, 0.0, dest);
  EXPECT_EQ(1073741823u, FakeHostGet<uint32_t>(dest + 8));
  ::EncodeHostAngles(1.0, 2.0, 3.0, 0);  // no destination yet: nothing happens
}

TEST_F(EncodeHostPosition, WritesScaledLatitudeLongitudeAltitude) {
  FakeReset();
  HostAddress dest = FakeHostAlloc(32);
  FakeHostPut<uint32_t>(dest + 24, 0xDEADBEEF);
  const double lat = 47.5, lon = -122.25, alt = -1.25;
  ::EncodeHostPosition(lat, lon, alt, dest);
  const double scaled[3] = {lat * 111130.52399516014, lon * 11930464.711111, alt};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int32_t ip;
    uint32_t frac;
    ::EncodeHostFixed64(scaled[i], &ip, &frac);
    EXPECT_EQ(frac, FakeHostGet<uint32_t>(dest + 8 * static_cast<uint32_t>(i)));
    EXPECT_EQ(ip, FakeHostGet<int32_t>(dest + 8 * static_cast<uint32_t>(i) + 4));
  }
  // Spot values: the integer parts, and the altitude's fraction.
  EXPECT_EQ(5278699, FakeHostGet<int32_t>(dest + 4));   // 47.5 x 111130.524 = 5278699.89
  EXPECT_EQ(-1458499310, FakeHostGet<int32_t>(dest + 12));  // -122.25 x 11930464.711111 = -1458499310.93
  EXPECT_EQ(-1, FakeHostGet<int32_t>(dest + 20));
  EXPECT_EQ(1073741823u, FakeHostGet<uint32_t>(dest + 16));
  EXPECT_EQ(0xDEADBEEFu, FakeHostGet<uint32_t>(dest + 24));
  // The 64-bit word reads with the integer part high.
  EXPECT_EQ(-1, static_cast<int32_t>(FakeHostGet<int64_t>(dest + 16) >> 32));
}

}  // namespace
