#include "fake/camera_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "engine/traffic_list.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "math/geodesy.h"
#include "math/units.h"

namespace {

// One aircraft in the container's block: object, call result, data.
const uint32_t kStride = 0x1800;
const uint32_t kResultAt = 0x10;
const uint32_t kDataAt = 0x40;

struct FakeTraffic {
  HostAddress block = 0;
  int capacity = 0;
  int count = 0;
  std::vector<int> null;
};
FakeTraffic g_traffic;

double FixedValue(int32_t integerPart, uint32_t fraction) {
  double magnitude = std::abs(static_cast<double>(integerPart)) + fraction / 4294967295.0;
  return integerPart < 0 ? -magnitude : magnitude;
}

}  // namespace

void InstallFakeTower() {
  HostAddress block = FakeHostAlloc(0x1000);
  Module().engine.host.towerBlockAddress = block;
  UpdateTowerFields(&Module().tower, block);
}

GeoPoint FakeTowerPoint() {
  const TowerPositionFields& f = Module().tower;
  const double a = FixedValue(FakeHostGet<int32_t>(f.latitudeInteger), FakeHostGet<uint32_t>(f.latitudeFraction));
  const double o = FixedValue(FakeHostGet<int32_t>(f.longitudeInteger), FakeHostGet<uint32_t>(f.longitudeFraction));
  GeoPoint p = {a / 10001700.0 * kHalfPi, o / 2147483648.0 * kPi,
                FakeHostGet<uint16_t>(f.altitude) * kFeetPerMetre};
  return p;
}

void InstallFakeTraffic(int capacity) {
  g_traffic = FakeTraffic();
  g_traffic.capacity = capacity;
  g_traffic.null.assign(static_cast<size_t>(capacity), 0);
  g_traffic.block = FakeHostAlloc(kStride * static_cast<uint32_t>(capacity));

  // One data entry shared by every object: it answers the object's result.
  HostAddress dataFunction = FakeHostFunction([](const uint32_t* args, int argc) -> uint32_t {
    return argc == 1 ? args[0] + kResultAt : 0u;
  });
  HostAddress objectTable = FakeHostAlloc(0x20);
  FakeHostPut<uint32_t>(objectTable + 0x10, dataFunction);
  for (int i = 0; i < capacity; ++i) {
    HostAddress object = g_traffic.block + kStride * static_cast<uint32_t>(i);
    FakeHostPut<uint32_t>(object, objectTable);
    FakeHostPut<int32_t>(object + 4, 1001 + i);
    FakeHostPut<uint32_t>(object + kResultAt + 0x28, object + kDataAt);
  }

  HostAddress iface = FakeHostAlloc(8);
  HostAddress table = FakeHostAlloc(12);
  HostAddress count = FakeHostFunction([](const uint32_t*, int) -> uint32_t {
    return static_cast<uint32_t>(g_traffic.count);
  });
  HostAddress get = FakeHostFunction([](const uint32_t* args, int argc) -> uint32_t {
    if (argc != 2 || args[1] >= static_cast<uint32_t>(g_traffic.capacity) || g_traffic.null[args[1]]) return 0u;
    return g_traffic.block + kStride * args[1];
  });
  FakeHostPut<uint32_t>(table + 4, count);
  FakeHostPut<uint32_t>(table + 8, get);
  FakeHostPut<uint32_t>(iface, table);
  HostAddress create = FakeHostFunction([iface](const uint32_t*, int) -> uint32_t { return iface; });
  HostAddress linkage = FakeHostAlloc(0x60);
  FakeHostPut<uint32_t>(linkage + 0x4C, create);
  FakeSetModuleExport("acontain.dll", "Linkage", linkage);
  ConnectTrafficList();
}

void FakeTrafficSet(int i, const GeoPoint& point, const char* name) {
  HostAddress data = FakeTrafficData(i);
  FakeHostPut<double>(data + 0x192, point.latitude);
  FakeHostPut<double>(data + 0x19A, point.longitude);
  FakeHostPut<double>(data + 0x1A2, point.altitude);
  uint8_t* text = FakeHostBytes(data + 0x165F, 40);
  std::memset(text, 0, 40);
  std::memcpy(text, name, std::min<size_t>(std::strlen(name), 40));
}

void FakeTrafficSetCount(int n) { g_traffic.count = n; }

void FakeTrafficSetNull(int i, int null) { g_traffic.null[static_cast<size_t>(i)] = null; }

HostAddress FakeTrafficObject(int i) { return g_traffic.block + kStride * static_cast<uint32_t>(i); }
HostAddress FakeTrafficData(int i) { return FakeTrafficObject(i) + kDataAt; }

void PutOwnAircraft(const GeoPoint& at, double heightAboveGround) {
  AircraftState& a = Module().aircraft;
  a.latitude = at.latitude;
  a.longitude = at.longitude;
  a.altitude = at.altitude;
  a.heightAboveGround = heightAboveGround;
  a.groundAltitude = at.altitude - heightAboveGround;
}

GeoPoint PointFrom(const GeoPoint& origin, double east, double north, double altitudeFeet) {
  Vec3 offset = {east, 0.0, north};
  GeoPoint p = LocalToGeo(origin, offset);
  // Back into (-pi, pi] like the host's own positions.
  if (p.longitude <= -kPi) p.longitude += 2.0 * kPi;
  p.altitude = altitudeFeet;
  return p;
}

Vec3 OffsetOf(const GeoPoint& p, const GeoPoint& origin) {
  SpherePoint a = {p.latitude, p.longitude, kEarthRadius};
  SpherePoint b = {origin.latitude, origin.longitude, kEarthRadius};
  return GeoToLocal(a, b);
}

void SetUpHeaviestFrame(int traffic) {
  FakeReset();
  // The fake's own log would allocate; the module must not.
  FakeSoundKeepLog(0);
  ImportTable[1] = 0;
  ResetModuleState();
  InstallFakePanel();
  InstallFakeView(2);
  Settings& s = Module().settings;
  s.InternalViewActive = 1;
  s.ViewTurbOn = 1;
  s.GroundTurbOn = 1;
  s.BuffetTurbOn = 1;
  s.FlyByActive = 1;
  s.TrafficTrackView = 1;
  g_fakePanel.values[60] = 1.0;    // ground contact: ground turbulence
  g_fakePanel.values[68] = 1.0;    // overspeed
  g_fakePanel.values[71] = 0.8 / kDegToRad * 111130.0;
  g_fakePanel.values[73] = 1000.0;
  g_fakePanel.values[832] = 120.0;
  g_fakePanel.values[551] = 200.0;
  g_fakePanel.values[351] = 2.5 * 624.0;
  InstallFakeTraffic(traffic > 0 ? traffic : 1);
  const GeoPoint own = {0.8, 0.0, 1000.0 * kFeetPerMetre};
  for (int i = 0; i < traffic; ++i) {
    const double a = i * 0.37;
    FakeTrafficSet(i, PointFrom(own, 8000.0 * std::sin(a), 8000.0 * std::cos(a) + i, 4000.0 + 10.0 * i), "Traffic");
  }
  FakeTrafficSetCount(traffic);
  // Past the start-up delay: every later frame runs completely.
  RunHeaviestFrame(1000);
  RunHeaviestFrame(2000);
}

void RunHeaviestFrame(uint32_t ms) {
  FakeSetTimeMs(ms);
  g_fakePanel.asked.clear();
  g_fakePanel.values[77] = (ms % 1000) * 0.01;
  RunFrameUpdate();
}
