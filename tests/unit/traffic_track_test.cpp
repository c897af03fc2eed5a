#include "engine/traffic_list.h"
#include "features/traffic_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "fake/camera_scene.h"
#include "fake/module_session.h"
#include "features/scenery_padlock.h"
#include "host/host_records.h"
#include "math/geodesy.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"
#include "support/literal_traffic.h"

namespace {

const GeoPoint kOwn = {0.8, -0.02, 3000.0};

struct Plane {
  const char* name;
  double east, north;  // metres from the own aircraft
  double altitude;     // feet
};

// The module with the own aircraft flying north, level, 3000 ft above flat
// ground at 0 ft, the traffic view on and the given aircraft in the container.
struct TrafficScene {
  ModuleSession session;
  explicit TrafficScene(const std::vector<Plane>& planes, int capacity = 16) {
    InstallFakeTraffic(capacity);
    PutOwnAircraft(kOwn, kOwn.altitude);
    Module().settings.TrafficTrackView = 1;
    Put(planes);
    // A look that no step would write, to see whether one did.
    Module().engine.cockpit.look = {77.0, 77.0, 3.0};
    Module().engine.cockpit.lookTarget = {77.0, 77.0, 3.0};
  }
  void Put(const std::vector<Plane>& planes) {
    for (size_t i = 0; i < planes.size(); ++i) {
      const Plane& p = planes[i];
      FakeTrafficSet(static_cast<int>(i), PointFrom(kOwn, p.east, p.north, p.altitude), p.name);
    }
    FakeTrafficSetCount(static_cast<int>(planes.size()));
  }
  void Step() { RunTrafficTrackStep(Module().features); }
  const Vec3& Look() const { return Module().engine.cockpit.look; }
  int Untouched() const { return Look().x == 77.0 && Look().y == 77.0; }
};

}  // namespace

TEST(TrafficTrack, TurnsTheHeadTowardTheNearestAircraft) {
  TrafficScene scene({{"Far", 0.0, 3000.0, 3000.0}, {"Near", 1000.0, 1000.0, 3000.0}, {"Mid", -1500.0, 1500.0, 3000.0}});
  scene.Step();
  EXPECT_NEAR(scene.Look().y, 45.0, 0.01);
  // At the same altitude the aircraft is a little below: the Earth curves.
  EXPECT_GT(scene.Look().x, 0.0);
  EXPECT_LT(scene.Look().x, 0.1);
  EXPECT_EQ(scene.Look().z, 3.0);  // bank unchanged
  const Vec3& target = Module().engine.cockpit.lookTarget;
  EXPECT_EQ(target.x, scene.Look().x);
  EXPECT_EQ(target.y, scene.Look().y);
  EXPECT_EQ(target.z, scene.Look().z);
}

TEST(TrafficTrack, NextAndNearestStepThroughTheDistanceOrder) {
  struct Case {
    const char* name;
    int next;       // NextTraffic presses
    int maxTracks;
    double heading;
    int index;  // after the step
  };
  const double near = 45.0, mid = -45.0, far = 0.0;
  const Case cases[] = {
      {"none: the nearest", 0, 50, near, 0},
      {"one: the second nearest", 1, 50, mid, 1},
      {"two: the third", 2, 50, far, 2},
      {"past the count: back to the nearest", 3, 50, near, 0},
      {"up to MaxTracks: back to the nearest", 2, 2, near, 0},
      {"MaxTracks 0: always the nearest", 1, 0, near, 0},
  };
  for (const Case& c : cases) {
    TrafficScene scene({{"Far", 0.0, 3000.0, 3000.0}, {"Near", 1000.0, 1000.0, 3000.0}, {"Mid", -1500.0, 1500.0, 3000.0}});
    Module().settings.MaxTracks = c.maxTracks;
    for (int i = 0; i < c.next; ++i) NextTraffic();
    scene.Step();
    EXPECT_NEAR(scene.Look().y, c.heading, 0.01) << c.name;
    EXPECT_EQ(TrafficTrackIndex(), c.index) << c.name;
  }
  TrafficScene scene({{"A", 0.0, 3000.0, 3000.0}});
  NextTraffic();
  NearestTraffic();
  EXPECT_EQ(TrafficTrackIndex(), 0);
}

TEST(TrafficTrack, ExcludesByDistanceAndNearTheGroundWhileAirborne) {
  struct Case {
    const char* name;
    double ownHeight;  // feet above the ground at 0 ft
    Plane plane;
    int looked;
    int atMaxDistance = 0;  // MaxTrackDistance set to the plane's distance exactly
  };
  const Case cases[] = {
      {"28 km away at 15 nm: excluded", 3000.0, {"Far", 0.0, 28000.0, 3000.0}, 0},
      {"27 km away: tracked", 3000.0, {"Far", 0.0, 27000.0, 3000.0}, 1},
      {"airborne, traffic 400 ft above the ground: excluded", 3000.0, {"Low", 0.0, 2000.0, 400.0}, 0},
      {"airborne, traffic 500 ft above the ground: tracked", 3000.0, {"Low", 0.0, 2000.0, 500.0}, 1},
      {"own aircraft on the ground: traffic on the ground tracked", 5.0, {"Taxi", 0.0, 2000.0, 0.0}, 1},
      {"15 nm less 10 m: tracked", 3000.0, {"Far", 0.0, 27766.0, 3000.0}, 1},
      {"15 nm and 10 m: excluded", 3000.0, {"Far", 0.0, 27786.0, 3000.0}, 0},
      {"exactly at the maximum distance: tracked", 3000.0, {"Far", 0.0, 20000.0, 3000.0}, 1, 1},
      {"exactly 10 ft up is on the ground: traffic on the ground tracked", 10.0, {"Taxi", 0.0, 2000.0, 0.0}, 1},
      {"10.01 ft up is airborne: traffic on the ground excluded", 10.01, {"Taxi", 0.0, 2000.0, 0.0}, 0},
  };
  for (const Case& c : cases) {
    TrafficScene scene({c.plane});
    Module().aircraft.altitude = c.ownHeight;
    Module().aircraft.heightAboveGround = c.ownHeight;
    if (c.atMaxDistance) {
      TrafficItem item = {};
      const GeoPoint p = PointFrom(kOwn, c.plane.east, c.plane.north, c.plane.altitude);
      item.latitude = p.latitude;
      item.longitude = p.longitude;
      item.altitude = p.altitude;
      MeasureTraffic(&item, 1, Module().aircraft, Module().settings);
      // The setting whose metres are the distance to the last bit.
      const double distance = item.distance;  // the record is packed
      double nm = distance / kMetresPerNauticalMile;
      while (nm * kMetresPerNauticalMile < distance) nm = std::nextafter(nm, 1e9);
      while (nm * kMetresPerNauticalMile > distance) nm = std::nextafter(nm, 0.0);
      ASSERT_EQ(distance, nm * kMetresPerNauticalMile) << c.name;
      Module().settings.MaxTrackDistance = nm;
    }
    scene.Step();
    EXPECT_EQ(!scene.Untouched(), c.looked) << c.name;
  }
}

TEST(TrafficTrack, ExcludedTrackFallsBackToTheNearestTrackable) {
  // Sorted: the trackable one first, the excluded ones after it.
  TrafficScene scene({{"Low", 0.0, 500.0, 100.0}, {"Up", 3000.0, 0.0, 3000.0}, {"Far", 0.0, 40000.0, 3000.0}});
  NextTraffic();  // points at an excluded aircraft
  scene.Step();
  EXPECT_EQ(TrafficTrackIndex(), 0);
  EXPECT_NEAR(scene.Look().y, 90.0, 0.01);

  // An aircraft at a position of NaN is excluded: the head turns to the nearest.
  TrafficScene broken({{"Near", 1000.0, 1000.0, 3000.0}});
  FakeTrafficSet(1, GeoPoint{NAN, kOwn.longitude, 3000.0}, "Broken");
  FakeTrafficSetCount(2);
  NextTraffic();
  broken.Step();
  EXPECT_EQ(TrafficTrackIndex(), 0);
  EXPECT_NEAR(broken.Look().y, 45.0, 0.01);
}

TEST(TrafficTrack, AnglesAreLimitedTo90And20) {
  struct Case {
    const char* name;
    Plane plane;
    double pitch, heading;
  };
  const Case cases[] = {
      {"straight behind: the heading stops at 90", {"Behind", 0.0, -2000.0, 3000.0}, NAN, NAN},
      {"behind on the right", {"R", 1000.0, -1000.0, 3000.0}, NAN, 90.0},
      {"behind on the left", {"L", -1000.0, -1000.0, 3000.0}, NAN, -90.0},
      {"far below: pitch 20 down", {"Below", 0.0, 1000.0, 600.0}, 20.0, 0.0},
      {"far above: pitch 20 up", {"Above", 0.0, 1000.0, 9000.0}, -20.0, 0.0},
  };
  for (const Case& c : cases) {
    TrafficScene scene({c.plane});
    scene.Step();
    if (std::strcmp(c.plane.name, "Behind") == 0) {
      // Straight behind rounds to just past 180 and folds to -180: either
      // way the head turns as far as it may.
      EXPECT_EQ(std::fabs(scene.Look().y), 90.0) << c.name;
    } else {
      EXPECT_NEAR(scene.Look().y, c.heading, 0.01) << c.name;
    }
    if (!std::isnan(c.pitch)) {
      EXPECT_EQ(scene.Look().x, c.pitch) << c.name;
    }
  }
}

TEST(TrafficTrack, LockFollowsTheAircraftByNameEvenAfterItLands) {
  TrafficScene scene({{"Cessna", 1000.0, 1000.0, 3000.0}, {"Piper", -1500.0, 1500.0, 3000.0}});
  Settings& s = Module().settings;
  NextTraffic();
  scene.Step();
  ASSERT_NEAR(scene.Look().y, -45.0, 0.01);
  ToggleTrafficLock(&s);
  scene.Step();
  EXPECT_STREQ(TrafficLockedName(), "Piper");

  // Piper moves ahead and lands: near the ground it is excluded, yet followed.
  scene.Put({{"Cessna", 1000.0, 1000.0, 3000.0}, {"Piper", 0.0, 5000.0, 0.0}});
  NearestTraffic();
  scene.Step();
  EXPECT_NEAR(scene.Look().y, 0.0, 0.01);
  EXPECT_NEAR(scene.Look().x, std::atan2(3000.0 * 0.3048, 5000.0) * kRadToDeg, 0.05);

  // Unlocking returns to the nearest trackable one.
  ToggleTrafficLock(&s);
  EXPECT_EQ(TrafficLockedName()[0], 0);
  scene.Step();
  EXPECT_NEAR(scene.Look().y, 45.0, 0.01);
}

TEST(TrafficTrack, LockedNameThatIsGoneKeepsTheIndexedAircraft) {
  TrafficScene scene({{"Cessna", 1000.0, 1000.0, 3000.0}});
  ToggleTrafficLock(&Module().settings);
  scene.Step();
  ASSERT_STREQ(TrafficLockedName(), "Cessna");
  scene.Put({{"Mooney", -1000.0, 1000.0, 3000.0}});
  scene.Step();
  EXPECT_NEAR(scene.Look().y, -45.0, 0.01);
  EXPECT_STREQ(TrafficLockedName(), "Cessna");
  // The name must match with its case.
  scene.Put({{"Mooney", -1000.0, 1000.0, 3000.0}, {"cessna", 1500.0, 1500.0, 3000.0}});
  scene.Step();
  EXPECT_NEAR(scene.Look().y, -45.0, 0.01);
}

TEST(TrafficTrack, LockHoldsTheAircraftAmongOthersOfTheSameName) {
  // The fake container gives slot i the identifier 1001 + i.
  TrafficScene scene({{"Boeing", 1000.0, 1000.0, 3000.0}, {"Boeing", -1500.0, 1500.0, 3000.0}});
  NextTraffic();
  ToggleTrafficLock(&Module().settings);
  scene.Step();
  ASSERT_STREQ(TrafficLockedName(), "Boeing");
  ASSERT_NEAR(scene.Look().y, -45.0, 0.01);

  struct Case {
    const char* name;
    std::vector<Plane> planes;
    double heading;
  };
  const Case cases[] = {
      {"the farther one stays held", {{"Boeing", 1000.0, 1000.0, 3000.0}, {"Boeing", -1500.0, 1500.0, 3000.0}}, -45.0},
      {"it is followed when it becomes the nearer one",
       {{"Boeing", -1500.0, 1500.0, 3000.0}, {"Boeing", 1000.0, 1000.0, 3000.0}}, 45.0},
      {"gone: the nearest of that name is taken", {{"Boeing", -1000.0, 1000.0, 3000.0}}, -45.0},
      {"and then held when the first comes back",
       {{"Boeing", -1000.0, 1000.0, 3000.0}, {"Boeing", 500.0, 500.0, 3000.0}}, -45.0},
  };
  for (const Case& c : cases) {
    scene.Put(c.planes);
    scene.Step();
    EXPECT_NEAR(scene.Look().y, c.heading, 0.01) << c.name;
  }
}

TEST(TrafficTrack, LockedAircraftWithoutAPositionLeavesTheHeadWhereItWas) {
  TrafficScene scene({{"Cessna", 1000.0, 1000.0, 3000.0}});
  ToggleTrafficLock(&Module().settings);
  scene.Step();
  ASSERT_NEAR(scene.Look().y, 45.0, 0.01);
  const Vec3 before = scene.Look();

  GeoPoint broken = PointFrom(kOwn, 1000.0, 1000.0, 3000.0);
  broken.latitude = NAN;
  FakeTrafficSet(0, broken, "Cessna");
  scene.Step();
  EXPECT_EQ(scene.Look().x, before.x);
  EXPECT_EQ(scene.Look().y, before.y);
  EXPECT_EQ(Module().engine.cockpit.lookTarget.y, before.y);
}

TEST(TrafficTrack, TogglesClearEachOtherAndTheLock) {
  TrafficScene scene({{"Cessna", 1000.0, 1000.0, 3000.0}});
  Settings& s = Module().settings;
  ToggleTrafficLock(&s);
  NextTraffic();
  scene.Step();
  ASSERT_STREQ(TrafficLockedName(), "Cessna");

  ToggleSceneryPadlock(&s);
  EXPECT_EQ(s.LookAtView, 1);
  EXPECT_EQ(s.TrafficTrackView, 0);
  EXPECT_EQ(s.TrafficLock, 0);
  EXPECT_EQ(TrafficTrackIndex(), 0);
  EXPECT_EQ(TrafficLockedName()[0], 0);

  ToggleTrafficTrackView(&s);
  EXPECT_EQ(s.TrafficTrackView, 1);
  EXPECT_EQ(s.LookAtView, 0);
  ToggleTrafficLock(&s);
  NextTraffic();
  ToggleTrafficTrackView(&s);
  EXPECT_EQ(s.TrafficLock, 0);
  EXPECT_EQ(TrafficTrackIndex(), 0);

  // Unlocking alone goes back to the nearest too.
  ToggleTrafficTrackView(&s);
  ToggleTrafficLock(&s);
  NextTraffic();
  ToggleTrafficLock(&s);
  EXPECT_EQ(s.TrafficLock, 0);
  EXPECT_EQ(TrafficTrackIndex(), 0);
}

TEST(TrafficTrack, NothingHappensWhenOffOrWithoutTraffic) {
  TrafficScene scene({{"Cessna", 1000.0, 1000.0, 3000.0}});
  Module().settings.TrafficTrackView = 0;
  scene.Step();
  EXPECT_TRUE(scene.Untouched());
  Module().settings.TrafficTrackView = 1;
  scene.Put({});
  NextTraffic();
  scene.Step();
  EXPECT_TRUE(scene.Untouched());
  EXPECT_EQ(TrafficTrackIndex(), 0);
}

TEST(TrafficTrack, BrokenTrafficNeverReachesTheView) {
  struct Case {
    const char* name;
    int count;  // reported by the container
    int nullEvery;
    int nanEvery;
    int longNames;
  };
  const Case cases[] = {
      {"null objects among them", 20, 2, 0, 0},
      {"names without a terminator in 32 bytes", 20, 0, 0, 1},
      {"a count above 512", 100000, 0, 0, 0},
      {"positions of NaN", 20, 0, 3, 0},
      {"only NaN", 20, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrafficScene scene({}, 600);
    for (int i = 0; i < 600; ++i) {
      GeoPoint p = PointFrom(kOwn, 100.0 + i, 1000.0 + 10.0 * i, 3000.0);
      if (c.nanEvery && i % c.nanEvery == 0) p.latitude = NAN;
      std::string name = c.longNames ? std::string(40, static_cast<char>('A' + i % 26)) : "Plane" + std::to_string(i);
      FakeTrafficSet(i, p, name.c_str());
      if (c.nullEvery && i % c.nullEvery == 0) FakeTrafficSetNull(i, 1);
    }
    FakeTrafficSetCount(c.count);
    ToggleTrafficLock(&Module().settings);
    for (int i = 0; i < 3; ++i) {
      scene.Step();
      NextTraffic();
    }
    EXPECT_FALSE(std::isnan(scene.Look().x));
    EXPECT_FALSE(std::isnan(scene.Look().y));
    EXPECT_LT(std::strlen(TrafficLockedName()), 32u);
  }
}

// The step's offsets come from what is the same for every aircraft taken
// once per step; they must be the very bits of the plain transcription.
TEST(TrafficTrack, HoistedOffsetsMatchTheLiteralFormBitForBit) {
  std::mt19937 random(2004);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int scene = 0; scene < 200; ++scene) {
    ModuleSession session;
    AircraftState own = {};
    own.latitude = unit(random) * 1.5;
    own.longitude = unit(random) * 3.1;
    own.altitude = 20000.0 * (unit(random) + 1.0);
    own.pitch = unit(random) * 90.0;
    own.heading = unit(random) * 360.0;
    own.bank = unit(random) * 180.0;
    own.heightAboveGround = scene % 2 ? 5.0 : 3000.0;
    own.groundAltitude = own.altitude - own.heightAboveGround;
    TrafficItem items[64];
    std::memset(items, 0, sizeof items);
    for (int i = 0; i < 64; ++i) {
      items[i].id = i;
      items[i].latitude = own.latitude + unit(random) * 0.01;
      items[i].longitude = own.longitude + unit(random) * 0.01;
      items[i].altitude = own.altitude + unit(random) * 5000.0;
    }
    TrafficItem literal[64];
    std::memcpy(literal, items, sizeof items);
    for (TrafficItem& item : literal) LiteralMeasureTraffic(&item, own, Module().settings);

    MeasureTraffic(items, 64, own, Module().settings);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(std::memcmp(&items[i], &literal[i], sizeof items[i]), 0) << "scene " << scene << " item " << i;
    }
  }
}

// A slot's position kept from the step before gives the bits a fresh
// computation gives, and any change of the position's bits, however small,
// is computed anew (slot 0 changes, slot 1 stays), own aircraft moving or not.
TEST(TrafficTrack, APositionKeptFromTheLastStepGivesTheSameBitsAsAFreshOne) {
  const double kNextUp = std::nextafter(0.8, 1.0) - 0.8;
  const struct {
    const char* change;
    double latitude, longitude, altitude;
    int ownMoves;
    int filledBefore;  // 0: the slots were never filled
  } rows[] = {
      {"nothing", 0.8, -0.02, 4000.0, 0, 1},
      {"nothing, the own aircraft moved", 0.8, -0.02, 4000.0, 1, 1},
      {"latitude by one unit in the last place", 0.8 + kNextUp, -0.02, 4000.0, 0, 1},
      {"longitude by one unit in the last place", 0.8, std::nextafter(-0.02, 0.0), 4000.0, 0, 1},
      {"altitude by a thousandth of a foot", 0.8, -0.02, 4000.001, 0, 1},
      {"altitude by 100 feet", 0.8, -0.02, 4100.0, 0, 1},
      // Bits of 0: a key never stored would match them.
      {"altitude to 0", 0.8, -0.02, 0.0, 0, 1},
      {"latitude and longitude swapped", -0.02, 0.8, 4000.0, 0, 1},
      {"not a number", NAN, -0.02, 4000.0, 0, 1},
      {"a slot never filled, everything 0", 0.0, 0.0, 0.0, 0, 0},
  };
  for (const auto& row : rows) {
    ModuleSession session;
    AircraftState own = {};
    own.latitude = 0.8001;
    own.longitude = -0.0201;
    own.altitude = 3000.0;
    own.heading = 30.0;
    own.heightAboveGround = 3000.0;
    TrafficItem items[2] = {};
    for (TrafficItem& item : items) {
      item.latitude = 0.8;
      item.longitude = -0.02;
      item.altitude = 4000.0;
    }
    if (row.filledBefore) MeasureTraffic(items, 2, own, Module().settings);

    if (row.ownMoves) own.longitude += 0.001;
    items[0].latitude = row.latitude;
    items[0].longitude = row.longitude;
    items[0].altitude = row.altitude;
    TrafficItem literal[2];
    std::memcpy(literal, items, sizeof items);
    for (TrafficItem& item : literal) LiteralMeasureTraffic(&item, own, Module().settings);
    MeasureTraffic(items, 2, own, Module().settings);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(std::memcmp(items[i].offset, literal[i].offset, sizeof items[i].offset), 0) << row.change << " slot " << i;
      EXPECT_EQ(std::memcmp(&items[i].distance, &literal[i].distance, sizeof items[i].distance), 0)
          << row.change << " slot " << i;
    }
  }
}

TEST(TrafficTrack, OrderPutsTrackableFirstThenByDistanceAndNaNLast) {
  TrafficItem items[6];
  std::memset(items, 0, sizeof items);
  const struct {
    int excluded;
    double distance;
  } given[6] = {{1, 5.0}, {0, NAN}, {0, 300.0}, {1, 1.0}, {0, 20.0}, {1, NAN}};
  for (int i = 0; i < 6; ++i) {
    items[i].excluded = given[i].excluded;
    items[i].distance = given[i].distance;
  }
  TrafficRank order[6];
  SortTraffic(items, 6, order);
  const int expected[6] = {4, 2, 1, 3, 0, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(order[i].item, expected[i]) << i;
}
