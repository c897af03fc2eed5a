// The traffic step reads only what it uses. Its results must not change by
// one bit: random scenes and random presses (NextTraffic, NearestTraffic,
// the lock, MaxTracks 1, the view off and on) are run frame by frame by the
// module and by the step as it was (tests/support/previous_traffic_step.h);
// the look, the tracked index and the locked name must be the same bits.
// And the fields it no longer needs must not be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/module_session.h"
#include "features/traffic_track.h"
#include "host/host_layout.h"
#include "math/units.h"
#include "support/previous_traffic_step.h"
#include "support/test_random.h"

namespace {

const GeoPoint kOwn = {0.8, -0.02, 3000.0};
const int kCapacity = 48;
const char* const kNames[] = {"Cessna", "Boeing 737", "Cessna", "Dash 8", "", "Airbus A320 of a long name, 40 ch"};

struct FrameResult {
  Vec3 look, lookTarget;
  int index;
  std::string lockedName;
};

void PutAircraft(TestRandom& rng, int i) {
  const double east = rng.RangeDouble(-40000.0, 40000.0);
  const double north = rng.RangeDouble(-40000.0, 40000.0);
  // Some near the ground below: excluded while the own aircraft is airborne.
  const double altitude = rng.Below(4) == 0 ? rng.RangeDouble(-400.0, 400.0) : rng.RangeDouble(500.0, 12000.0);
  GeoPoint p = PointFrom(kOwn, east, north, altitude);
  if (rng.Below(40) == 0) p.latitude = std::nan("");
  FakeTrafficSet(i, p, kNames[rng.Below(6)]);
  FakeHostPut<uint32_t>(FakeTrafficData(i) + kDataSkipWord, rng.Below(15) == 0 ? 1u : 0u);
  FakeTrafficSetNull(i, rng.Below(30) == 0);
}

// One scenario from a seed, run by the module (previous 0) or by the step
// as it was (previous 1); the presses depend on the seed only.
std::vector<FrameResult> RunScenario(uint32_t seed, int previous) {
  ModuleSession session;
  InstallFakeTraffic(kCapacity);
  if (previous) {
    previous_traffic::ResetTrafficTrack();
    previous_traffic::ResetTrafficList();
    previous_traffic::ConnectTrafficList();
  }
  TestRandom rng = {seed};
  Settings& s = Module().settings;
  s.TrafficTrackView = 1;
  s.MaxTracks = 1 + rng.Below(8);
  s.MaxTrackDistance = rng.RangeDouble(5.0, 30.0);
  PutOwnAircraft(kOwn, rng.Below(2) ? 3000.0 : 0.0);
  AircraftState& own = Module().aircraft;
  own.heading = rng.RangeDouble(0.0, 360.0);
  own.pitch = rng.RangeDouble(-10.0, 10.0);
  own.bank = rng.RangeDouble(-30.0, 30.0);
  int count = rng.Below(kCapacity + 1);
  for (int i = 0; i < kCapacity; ++i) PutAircraft(rng, i);
  FakeTrafficSetCount(count);

  std::vector<FrameResult> results;
  for (int frame = 0; frame < 60; ++frame) {
    switch (rng.Below(12)) {
      case 0:
      case 1:
        previous ? previous_traffic::NextTraffic() : NextTraffic();
        break;
      case 2:
        previous ? previous_traffic::NearestTraffic() : NearestTraffic();
        break;
      case 3:
      case 4:
        previous ? previous_traffic::ToggleTrafficLock(&s) : ToggleTrafficLock(&s);
        break;
      case 5:
        s.MaxTracks = rng.Below(3) == 0 ? 1 : 1 + rng.Below(8);
        break;
      case 6:
        PutAircraft(rng, rng.Below(kCapacity));
        break;
      case 7:
        count = rng.Below(kCapacity + 1);
        FakeTrafficSetCount(count);
        break;
      case 8:
        PutOwnAircraft(kOwn, rng.Below(2) ? 3000.0 : 0.0);
        break;
      case 9:
        if (rng.Below(4) == 0) previous ? previous_traffic::ToggleTrafficTrackView(&s) : ToggleTrafficTrackView(&s);
        break;
      default:
        // The aircraft move a little between frames.
        for (int k = 0; k < 3; ++k) PutAircraft(rng, rng.Below(kCapacity));
        break;
    }
    previous ? previous_traffic::RunTrafficTrackStep(Module().features) : RunTrafficTrackStep(Module().features);
    FrameResult r;
    r.look = Module().engine.cockpit.look;
    r.lookTarget = Module().engine.cockpit.lookTarget;
    r.index = previous ? previous_traffic::TrafficTrackIndex() : TrafficTrackIndex();
    r.lockedName = previous ? previous_traffic::TrafficLockedName() : TrafficLockedName();
    results.push_back(r);
  }
  return results;
}

TEST(TrafficStepSameResults, RandomScenesAndPressesGiveTheSameBits) {
  int looked = 0, locked = 0, indexed = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::vector<FrameResult> was = RunScenario(seed * 104729u, 1);
    const std::vector<FrameResult> now = RunScenario(seed * 104729u, 0);
    ASSERT_EQ(was.size(), now.size());
    for (size_t f = 0; f < was.size(); ++f) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " frame " << f);
      EXPECT_EQ(0, std::memcmp(&was[f].look, &now[f].look, sizeof(Vec3)));
      EXPECT_EQ(0, std::memcmp(&was[f].lookTarget, &now[f].lookTarget, sizeof(Vec3)));
      EXPECT_EQ(was[f].index, now[f].index);
      EXPECT_EQ(was[f].lockedName, now[f].lockedName);
      looked += now[f].look.y != 0.0;
      locked += !now[f].lockedName.empty();
      indexed += now[f].index > 0;
    }
  }
  // The scenarios reach every path: the view turned, names held, later aircraft tracked.
  EXPECT_GT(looked, 500);
  EXPECT_GT(locked, 300);
  EXPECT_GT(indexed, 100);
}

TEST(TrafficStepSameResults, ReadsTheNameAndIdentifierOnlyForTheLock) {
  enum Field { kName, kIdentifier, kValue3BA, kValue534, kPosition };
  enum Lock { kUnlocked, kCapturing, kFollowing };
  struct Case {
    const char* what;
    Field field;
    Lock lock;
    int aircraft;  // whose field is watched (0 is the nearest)
    int read;
  };
  const Case cases[] = {
      {"name, unlocked", kName, kUnlocked, 0, 0},
      {"identifier, unlocked", kIdentifier, kUnlocked, 0, 0},
      {"name of the tracked one, capturing", kName, kCapturing, 0, 1},
      {"identifier of the tracked one, capturing", kIdentifier, kCapturing, 0, 1},
      {"name of another, capturing", kName, kCapturing, 1, 0},
      {"name of a candidate, following", kName, kFollowing, 0, 1},
      {"value at +0x3BA, unlocked", kValue3BA, kUnlocked, 0, 0},
      {"value at +0x3BA, following", kValue3BA, kFollowing, 0, 0},
      {"value at +0x534, capturing", kValue534, kCapturing, 0, 0},
      {"value at +0x534, following", kValue534, kFollowing, 0, 0},
      {"position, unlocked", kPosition, kUnlocked, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleSession session;
    InstallFakeTraffic(4);
    PutOwnAircraft(kOwn, 3000.0);
    Settings& s = Module().settings;
    s.TrafficTrackView = 1;
    s.MaxTracks = 4;
    s.MaxTrackDistance = 30.0;
    for (int i = 0; i < 3; ++i) FakeTrafficSet(i, PointFrom(kOwn, 0.0, 1000.0 * (i + 1), 3000.0), "Cessna");
    FakeTrafficSetCount(3);
    if (c.lock != kUnlocked) ToggleTrafficLock(&s);
    if (c.lock == kFollowing) RunTrafficTrackStep(Module().features);  // captures
    const HostAddress object = FakeTrafficObject(c.aircraft);
    const HostAddress data = FakeTrafficData(c.aircraft);
    switch (c.field) {
      case kName: FakeHostWatchReads(data + kDataName, 32); break;
      case kIdentifier: FakeHostWatchReads(object + kObjectIdentifier, 4); break;
      case kValue3BA: FakeHostWatchReads(data + kData3BA, 8); break;
      case kValue534: FakeHostWatchReads(data + kData534, 8); break;
      case kPosition: FakeHostWatchReads(data + kDataLatitude, 24); break;
    }
    RunTrafficTrackStep(Module().features);
    EXPECT_EQ(c.read, FakeHostWatchedReads() > 0);
    if (c.lock != kUnlocked) {
      EXPECT_STREQ("Cessna", TrafficLockedName());
    }
  }
}

}  // namespace
