#include "core/frame_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "core/module_state.h"
#include "engine/host_access.h"
#include "engine/tower_position.h"
#include "engine/view_engine.h"
#include "fake/camera_scene.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "fake/module_session.h"
#include "features/approach_view.h"
#include "features/command_handler.h"
#include "features/fly_by.h"
#include "host/host_layout.h"
#include "host/host_vars.h"
#include "host/import_table.h"
#include "math/geodesy.h"
#include "math/vec3.h"
#include "settings/settings.h"

namespace {

// The host's panel service: logs every identifier asked for and answers
// from a per-identifier map.
FakePanel& g_panel = g_fakePanel;

typedef ModuleSession Session;

void FrameAt(uint32_t ms) {
  FakeSetTimeMs(ms);
  RunFrameUpdate();
}

// Two one-second frames: the second is the first that runs completely.
void FirstFullFrame() {
  FrameAt(1000);
  FrameAt(2000);
}

// Host values for a wanted aircraft state (the inverse of the frame's units).
void SetPosition(double latitudeRad, double longitudeRad, double altitudeFeet) {
  g_panel.values[71] = latitudeRad / kDegToRad * 111130.0;
  g_panel.values[72] = longitudeRad / kDegToRad / 360.0 * 16777216.0 * 16777216.0;
  g_panel.values[73] = altitudeFeet / 3.28084;
}

// The host's module list with the named modules in this order, each with
// 0x4000 bytes of its own; returns the base of the last one.
HostAddress PutModuleList(const std::vector<const char*>& names) {
  FakeHostMap(kHostModuleListAddress, 4);
  FakeHostPut<uint32_t>(kHostModuleListAddress, 0);
  HostAddress base = 0;
  HostAddress previous = 0;
  for (const char* name : names) {
    base = FakeHostAlloc(0x4000);
    HostAddress entry = FakeHostAlloc(20);
    FakeHostPut<uint32_t>(entry + 0, 0);
    FakeHostPut<uint32_t>(entry + 4, FakeHostString(name));
    FakeHostPut<uint32_t>(entry + 12, base);
    FakeHostPut<uint32_t>(previous ? previous : kHostModuleListAddress, entry);
    previous = entry;
  }
  return base;
}

}  // namespace

TEST(FrameUpdate, RunTimeSumsFrameStepsOfAtMostOneSecond) {
  struct Case {
    const char* name;
    std::vector<uint32_t> stamps;
    double runTime;
    float lastDt;
  };
  const Case cases[] = {
      {"frames ten seconds apart add one second each", {10000, 20000, 30000}, 3.0, 1.0f},
      {"the first frame counts as at most one second", {123456}, 1.0, 1.0f},
      {"a first frame early after load counts its own time", {500}, 0.5, 0.5f},
      {"half-second frames", {500, 1000, 1500, 2000}, 2.0, 0.5f},
      {"a repeated stamp adds nothing", {1000, 1000}, 1.0, 0.0f},
  };
  for (const Case& c : cases) {
    Session session;
    for (uint32_t ms : c.stamps) FrameAt(ms);
    EXPECT_DOUBLE_EQ(Module().clock.runTime, c.runTime) << c.name;
    EXPECT_FLOAT_EQ(Module().clock.frameDt, c.lastDt) << c.name;
  }
}

TEST(FrameUpdate, TimerWrapGivesOneNegativeStepAndRunTimeKeepsGrowing) {
  Session session;
  FrameAt(4294900000u);
  FrameAt(4294910000u);
  FrameAt(4294920000u);
  ASSERT_DOUBLE_EQ(Module().clock.runTime, 3.0);
  size_t before = g_panel.asked.size();

  FrameAt(5000);  // the millisecond count wrapped
  EXPECT_LT(Module().clock.frameDt, 0.0f);
  EXPECT_TRUE(std::isfinite(Module().clock.frameDt));
  EXPECT_DOUBLE_EQ(Module().clock.runTime, 3.0);
  // The frame still runs completely: the start-up delay is not repeated.
  EXPECT_EQ(g_panel.asked.size(), before + 15);

  FrameAt(6000);
  EXPECT_FLOAT_EQ(Module().clock.frameDt, 1.0f);
  EXPECT_DOUBLE_EQ(Module().clock.runTime, 4.0);
}

TEST(FrameUpdate, NothingRunsDuringTheFirstTwoSeconds) {
  Session session;
  Module().settings.InternalViewActive = 1;
  Module().engine.host.towerBlockAddress = FakeHostAlloc(0x1000);
  SetPosition(0.5, 0.2, 100.0);

  FrameAt(1000);
  FrameAt(1999);
  EXPECT_LT(Module().clock.runTime, 2.0);
  EXPECT_TRUE(g_panel.asked.empty());
  EXPECT_EQ(Module().engine.input.commandCallback, nullptr);
  EXPECT_EQ(Module().engine.effects.latencyRate, 0.0);
  EXPECT_EQ(Module().tower.latitudeInteger, 0u);
  EXPECT_EQ(Module().clock.approachSeeded, 0);
  EXPECT_EQ((*ApproachPoint()).latitude, 0.0);
  EXPECT_EQ(Module().aircraft.latitude, 0.0);

  FrameAt(2000);
  EXPECT_GE(Module().clock.runTime, 2.0);
  EXPECT_EQ(g_panel.asked.size(), 15u);
  EXPECT_EQ(Module().engine.input.commandCallback, &CommandHandler);
  EXPECT_NE(Module().tower.latitudeInteger, 0u);
  EXPECT_EQ(Module().clock.approachSeeded, 1);
}

TEST(FrameUpdate, RefreshesFifteenVariablesInTableOrderEveryFrame) {
  Session session;
  const std::vector<int32_t> order = {60, 71, 72, 73, 86, 77, 79, 832, 551, 552, 553, 2, 343, 68, 351};
  FirstFullFrame();
  EXPECT_EQ(g_panel.asked, order);
  FrameAt(2500);
  std::vector<int32_t> twice = order;
  twice.insert(twice.end(), order.begin(), order.end());
  EXPECT_EQ(g_panel.asked, twice);
}

TEST(FrameUpdate, MissingPanelTableSkipsTheRefresh) {
  Session session(0);
  Module().settings.InternalViewActive = 1;
  FirstFullFrame();
  FrameAt(8000);
  EXPECT_EQ(HostVarValue(kVarLatitude), 0.0);
  EXPECT_EQ(Module().aircraft.altitude, 0.0);
  EXPECT_EQ(Module().aircraft.groundTrack, 0.0);
  EXPECT_EQ(Module().engine.input.commandCallback, &CommandHandler);
}

TEST(FrameUpdate, DerivesAircraftStateInTheModulesUnits) {
  Session session;
  g_panel.values = {
      {71, 111130.0},                      // one degree north
      {72, 16777216.0 * 16777216.0 / 4},   // a quarter turn east
      {73, 1000.0},                        // metres
      {86, 45.0},  {77, -3.0}, {79, 12.5},
      {551, 100.0}, {552, 10.0}, {553, -5.0},  // feet per second
      {2, 100.0 * 256},                    // metres x 256
      {351, 1248.0},                       // load factor x 624
  };
  FirstFullFrame();
  const AircraftState& a = Module().aircraft;
  // The degree factor is used unchanged, so 90 degrees is not exactly pi/2.
  EXPECT_DOUBLE_EQ(a.latitude, 0.01745329251944);
  EXPECT_DOUBLE_EQ(a.longitude, 90 * 0.01745329251944);
  EXPECT_DOUBLE_EQ(a.altitude, 3280.84);
  EXPECT_DOUBLE_EQ(a.heading, 45.0);
  EXPECT_DOUBLE_EQ(a.pitch, -3.0);
  EXPECT_DOUBLE_EQ(a.bank, 12.5);
  EXPECT_DOUBLE_EQ(a.velocityX, 3.048);
  EXPECT_DOUBLE_EQ(a.velocityY, -1.524);
  EXPECT_DOUBLE_EQ(a.velocityZ, 30.48);
  EXPECT_DOUBLE_EQ(a.groundAltitude, 328.084);
  EXPECT_DOUBLE_EQ(a.heightAboveGround, 3280.84 - 328.084);
  EXPECT_DOUBLE_EQ(a.loadFactor, 2.0);
}

TEST(FrameUpdate, GroundTrackIsTheVelocityDirectionPlusHeadingFolded) {
  struct Case {
    const char* name;
    double heading;
    double lateral;       // ft/s
    double longitudinal;  // ft/s
    double track;
    double tolerance;
  };
  const double drift = -20.0 * kDegToRad;
  const Case cases[] = {
      {"straight ahead, heading 350", 350.0, 0.0, 100.0, 350.0, 1e-6},
      {"heading 10 with a drift of -20 degrees", 10.0, 100.0 * std::sin(drift), 100.0 * std::cos(drift), 350.0, 1e-6},
      {"sideways to the right, heading 90", 90.0, 100.0, 0.0, 180.0, 1e-6},
      {"backwards, heading 0", 0.0, 0.0, -100.0, 180.0, 1e-6},
      {"standing still keeps exactly 360", 360.0, 0.0, 0.0, 360.0, 0.0},
      {"720 folds down to 360, not 0", 720.0, 0.0, 0.0, 360.0, 0.0},
      {"negative heading folds up", -10.0, 0.0, 0.0, 350.0, 0.0},
      {"-360 folds to 0", -360.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    Session session;
    g_panel.values[86] = c.heading;
    g_panel.values[552] = c.lateral;
    g_panel.values[551] = c.longitudinal;
    FirstFullFrame();
    EXPECT_NEAR(Module().aircraft.groundTrack, c.track, c.tolerance) << c.name;
  }
}

TEST(FrameUpdate, GroundTrackOfAbsurdHeadingsEndsInRange) {
  const double headings[] = {1e300, -1e300, 1e18, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (double h : headings) {
    Session session;
    g_panel.values[86] = h;
    FirstFullFrame();  // must return: the fold may not loop for ever
    EXPECT_GE(Module().aircraft.groundTrack, 0.0) << h;
    EXPECT_LE(Module().aircraft.groundTrack, 360.0) << h;
    // A heading that is not a number gives no direction: north.
    if (!std::isfinite(h)) {
      EXPECT_EQ(0.0, Module().aircraft.groundTrack) << h;
    }
  }
}

TEST(FrameUpdate, ExternalPilotViewNeedsInternalViewAndNearness) {
  struct Case {
    const char* name;
    int internal;
    double altitudeMetres;  // host variable 73, ground at 0
    int fullFrame;
    int expected;
  };
  // 0x1.249ba5463c3b6p+3 m times 3.28084 is exactly 30.0 ft.
  const double thirtyFeet = 9.143999707392009;
  const Case cases[] = {
      {"31 ft above ground switches it off", 1, 31.0 / 3.28084, 1, 0},
      {"exactly 30 ft keeps it", 1, thirtyFeet, 1, 1},
      {"on the ground keeps it", 1, 0.0, 1, 1},
      {"internal view functions off clear it", 0, 0.0, 1, 0},
      {"cleared even during the first two seconds", 0, 0.0, 0, 0},
      {"the height is not known during the first two seconds", 1, 1000.0, 0, 1},
  };
  ASSERT_EQ(thirtyFeet * 3.28084, 30.0);
  for (const Case& c : cases) {
    Session session;
    Module().settings.InternalViewActive = c.internal;
    Module().settings.ExternalPilotView = 1;
    g_panel.values[73] = c.altitudeMetres;
    if (c.fullFrame) {
      FirstFullFrame();
    } else {
      FrameAt(1000);
    }
    EXPECT_EQ(Module().settings.ExternalPilotView, c.expected) << c.name;
  }
}

TEST(FrameUpdate, InstallsTheCommandHandlerEveryFrame) {
  Session session;
  FirstFullFrame();
  EXPECT_EQ(Module().engine.input.commandCallback, &CommandHandler);
  Module().engine.input.commandCallback = nullptr;
  FrameAt(2100);
  EXPECT_EQ(Module().engine.input.commandCallback, &CommandHandler);
}

TEST(FrameUpdate, SettingsReachTheEngineOnlyWhileInternalViewIsOn) {
  struct Expect {
    double latency, ground, overspeed, buffet, spot, running;
    int walk, mouse, wheel;
  };
  struct Case {
    const char* name;
    int internal, viewOn, groundOn, buffetOn;
    Expect e;
  };
  const double k = -7.0;  // left in the engine when nothing is handed over
  const Case cases[] = {
      {"all effects on", 1, 1, 1, 1, {0.9, 1.1, 1.1, 1.3, 0.4, 3.5, 1, 1, 0}},
      {"head latency off", 1, 0, 1, 1, {0.0, 1.1, 1.1, 1.3, 0.4, 3.5, 1, 1, 0}},
      {"ground turbulence off also stops overspeed and spot", 1, 1, 0, 1, {0.9, 0.0, 0.0, 1.3, 0.0, 3.5, 1, 1, 0}},
      {"buffeting off", 1, 1, 1, 0, {0.9, 1.1, 1.1, 0.0, 0.4, 3.5, 1, 1, 0}},
      {"internal view functions off", 0, 1, 1, 1, {k, k, k, k, k, k, -7, -7, -7}},
  };
  for (const Case& c : cases) {
    Session session;
    Settings& s = Module().settings;
    s.InternalViewActive = c.internal;
    s.ViewTurbOn = c.viewOn;
    s.GroundTurbOn = c.groundOn;
    s.BuffetTurbOn = c.buffetOn;
    s.ViewTurbRate = 0.9;
    s.GroundTurbRate = 1.1;
    s.BuffetTurbRate = 1.3;
    s.SpotTurbRate = 0.4;
    s.RunningSpeed = 3.5;
    s.UseMouseInSpot = 1;
    s.EnableWheelZoom = 0;
    FrameAt(1000);
    ViewEngine& e = Module().engine;
    e.effects.latencyRate = e.effects.groundTurbRate = e.effects.overspeedTurbRate = e.effects.buffetTurbRate = e.spot.spotTurbRate = k;
    e.walker.runningSpeed = k;
    e.walker.walkRequested = e.input.useMouseInSpot = e.input.wheelZoomInCockpit = -7;
    s.ExternalPilotView = 1;  // aircraft on the ground: survives the frame
    FrameAt(2000);

    EXPECT_DOUBLE_EQ(e.effects.latencyRate, c.e.latency) << c.name;
    EXPECT_DOUBLE_EQ(e.effects.groundTurbRate, c.e.ground) << c.name;
    EXPECT_DOUBLE_EQ(e.effects.overspeedTurbRate, c.e.overspeed) << c.name;
    EXPECT_DOUBLE_EQ(e.effects.buffetTurbRate, c.e.buffet) << c.name;
    EXPECT_DOUBLE_EQ(e.spot.spotTurbRate, c.e.spot) << c.name;
    EXPECT_DOUBLE_EQ(e.walker.runningSpeed, c.e.running) << c.name;
    EXPECT_EQ(e.walker.walkRequested, c.e.walk) << c.name;
    EXPECT_EQ(e.input.useMouseInSpot, c.e.mouse) << c.name;
    EXPECT_EQ(e.input.wheelZoomInCockpit, c.e.wheel) << c.name;
  }
}

TEST(FrameUpdate, ApproachPointIsSeededOncePerLoad) {
  Session session;
  SetPosition(0.7, -0.3, 150.0);
  FrameAt(1000);
  EXPECT_EQ((*ApproachPoint()).latitude, 0.0);
  FrameAt(2000);
  EXPECT_NEAR((*ApproachPoint()).latitude, 0.7, 1e-12);
  EXPECT_NEAR((*ApproachPoint()).longitude, -0.3, 1e-12);
  EXPECT_NEAR((*ApproachPoint()).altitude, 150.0, 1e-9);

  SetPosition(0.1, 0.1, 20.0);
  FrameAt(3000);
  FrameAt(4000);
  EXPECT_NEAR((*ApproachPoint()).latitude, 0.7, 1e-12);
  EXPECT_NEAR((*ApproachPoint()).longitude, -0.3, 1e-12);
  EXPECT_NEAR(Module().aircraft.latitude, 0.1, 1e-12);
}

TEST(FrameUpdate, TowerFieldsFollowTheEngineBlockAndStaySet) {
  Session session;
  HostAddress block = FakeHostAlloc(0x1000);
  Module().engine.host.towerBlockAddress = block;
  FirstFullFrame();
  EXPECT_EQ(Module().tower.latitudeFraction, block + 0xD50);
  EXPECT_EQ(Module().tower.latitudeInteger, block + 0xD54);
  EXPECT_EQ(Module().tower.longitudeFraction, block + 0xD58);
  EXPECT_EQ(Module().tower.longitudeInteger, block + 0xD5C);
  EXPECT_EQ(Module().tower.altitude, block + 0xD64);

  Module().engine.host.towerBlockAddress = 0;
  FrameAt(3000);
  EXPECT_EQ(Module().tower.latitudeInteger, block + 0xD54);
}

TEST(TowerPosition, EncodesTheHostScalesAsFixedPoint) {
  struct Case {
    const char* name;
    GeoPoint point;
    int32_t latInt;
    uint32_t latFrac;
    int32_t lonInt;
    uint32_t lonFrac;
    uint16_t altitude;
    int refused = 0;  // the fields keep what they held
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"north-west", {0.5, -1.0, 1000.0}, 3183639, 4246195447u, -683565275, 2475755007u, 304},
      {"south-east: truncation toward zero, fraction of the magnitude",
       {-0.5, 1.0, -100.0}, -3183639, 4246195447u, 683565275, 2475755007u, 65506},
      {"altitude keeps only the low 16 bits", {1.2, 3.0, 250000.0}, 7640735, 4177914859u, 2050695826, 3132297215u,
       10664},
      {"the origin", {0.0, 0.0, 0.0}, 0, 0u, 0, 0u, 0},
      {"NaN is refused", {nan, nan, nan}, 0, 0u, 0, 0u, 0, 1},
      {"a NaN longitude alone is refused", {0.5, nan, 0.0}, 0, 0u, 0, 0u, 0, 1},
      {"an infinite altitude alone is refused", {0.5, -1.0, inf}, 0, 0u, 0, 0u, 0, 1},
      {"a latitude just past the pole is refused", {std::nextafter(kHalfPi, 2.0), -1.0, 0.0}, 0, 0u, 0, 0u, 0, 1},
      {"the north pole itself", {kHalfPi, 0.0, 0.0}, 10001700, 0u, 0, 0u, 0},
      {"east longitudes in [-2pi, -pi) wrap onto their place: 10 E as -350",
       {0.5, -350 * 0.01745329251944, 0.0}, 3183639, 4246195447u, 119304648, 3300583423u, 0},
      {"the prime meridian as -2pi", {0.0, -2 * 3.141592653589793, 0.0}, 0, 0u, 0, 0u, 0},
      {"an absurd latitude is refused", {1e300, -1e300, 1e300}, 0, 0u, 0, 0u, 0, 1},
      {"absurd longitude and altitude are written", {0.5, -1e300, 1e300}, 3183639, 4246195447u, 0, 0u, 0xFFFF},
  };
  for (const Case& c : cases) {
    Session session;
    HostAddress block = FakeHostAlloc(0x1000);
    std::memset(FakeHostBytes(block, 0x1000), 0xAB, 0x1000);
    Module().tower = {block + 0xD50, block + 0xD54, block + 0xD58, block + 0xD5C, block + 0xD64};

    SetTowerPosition(Module().tower, c.point);

    if (c.refused) {
      for (uint32_t at = 0xD50; at < 0xD68; at += 4) EXPECT_EQ(FakeHostGet<uint32_t>(block + at), 0xABABABABu) << c.name;
      continue;
    }
    EXPECT_EQ(FakeHostGet<int32_t>(block + 0xD54), c.latInt) << c.name;
    EXPECT_NEAR(FakeHostGet<uint32_t>(block + 0xD50), c.latFrac, 8.0) << c.name;
    EXPECT_EQ(FakeHostGet<int32_t>(block + 0xD5C), c.lonInt) << c.name;
    EXPECT_NEAR(FakeHostGet<uint32_t>(block + 0xD58), c.lonFrac, 8.0) << c.name;
    EXPECT_EQ(FakeHostGet<uint16_t>(block + 0xD64), c.altitude) << c.name;
    // Nothing around the fields is touched.
    EXPECT_EQ(FakeHostGet<uint32_t>(block + 0xD60), 0xABABABABu) << c.name;
    EXPECT_EQ(FakeHostGet<uint16_t>(block + 0xD66), 0xABABu) << c.name;
    EXPECT_EQ(FakeHostGet<uint32_t>(block + 0xD4C), 0xABABABABu) << c.name;
  }
}

TEST(TowerPosition, DoesNothingUntilEveryFieldIsKnown) {
  const GeoPoint point = {0.5, 0.5, 500.0};
  for (int unknown = -1; unknown < 5; ++unknown) {
    Session session;
    // Memory at address 0 too, so that a write through a null field shows.
    FakeHostMap(0, 0x10);
    HostAddress block = FakeHostAlloc(0x1000);
    TowerPositionFields fields = {};
    if (unknown >= 0) {
      UpdateTowerFields(&fields, block);
      HostAddress* each[5] = {&fields.latitudeFraction, &fields.latitudeInteger, &fields.longitudeFraction,
                              &fields.longitudeInteger, &fields.altitude};
      *each[unknown] = 0;
    }
    SetTowerPosition(fields, point);
    EXPECT_EQ(FakeHostWriteCount(), 0) << "unknown field " << unknown;
    EXPECT_EQ(FakeHostGet<uint32_t>(0), 0u) << "unknown field " << unknown;
    EXPECT_EQ(FakeHostGet<int32_t>(block + kTowerLatitudeInteger), 0) << "unknown field " << unknown;
  }
}

TEST(FrameUpdate, ApproachViewPutsTheTowerAtTheApproachPoint) {
  struct Case {
    const char* name;
    int internalFirst;  // internal view functions in the first full frame
    int flyBy, approach;
    double heightFeet;
    int expectWrite;
  };
  const Case cases[] = {
      {"approach view below the transition height", 1, 0, 1, 100.0, 1},
      {"exactly at the transition height counts as below", 1, 0, 1, 200.0, 1},
      {"neither camera on", 1, 0, 0, 100.0, 0},
      {"GLOBAL.DLL found by the frame while the engine was never stepped", 0, 0, 1, 100.0, 1},
  };
  for (const Case& c : cases) {
    Session session;
    // The host's module list with GLOBAL.DLL.
    HostAddress globalBase = PutModuleList({"GLOBAL.DLL"});

    Module().settings.FlyByActive = c.flyBy;
    Module().settings.ApproachActive = c.approach;
    Module().settings.InternalViewActive = c.internalFirst;
    SetPosition(0.5, -1.0, c.heightFeet);
    FirstFullFrame();
    // The fields stay set when the internal view functions go off.
    Module().settings.InternalViewActive = 0;
    FrameAt(3000);

    int32_t latitudeInteger = FakeHostGet<int32_t>(globalBase + 0x3D54);
    if (c.expectWrite) {
      EXPECT_EQ(Module().engine.host.towerBlockAddress, globalBase + 0x3000) << c.name;
      EXPECT_EQ(latitudeInteger, 3183639) << c.name;
      EXPECT_EQ(FakeHostGet<int32_t>(globalBase + 0x3D5C), -683565275) << c.name;
      EXPECT_EQ(FakeHostGet<uint16_t>(globalBase + 0x3D64), static_cast<uint16_t>(c.heightFeet * 0.3048)) << c.name;
    } else {
      EXPECT_EQ(latitudeInteger, 0) << c.name;
    }
  }
}

// The first position at latitude 0, longitude 0 seeds the approach point
// there, so the placement predicts a new one above the transition height,
// whether or not the approach view is on.
TEST(FrameUpdate, ApproachPlacementRunsAboveTheTransitionHeight) {
  struct Case {
    const char* name;
    int approach;
    double heightFeet;
    int placed;
  };
  const Case cases[] = {
      {"approach view off, 300 ft up", 0, 300.0, 1},
      {"approach view on, 300 ft up", 1, 300.0, 1},
      {"at the transition height", 0, 200.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    Module().settings.ApproachActive = c.approach;
    SetPosition(0.0, 0.0, c.heightFeet);
    g_panel.values[551] = 60.0 / 0.3048;  // forward, ft/s
    g_panel.values[553] = -3.0 / 0.3048;  // down
    FirstFullFrame();
    const GeoPoint& p = *ApproachPoint();
    if (c.placed) {
      // Straight ahead (north) 20 times the height, 25 ft to the right.
      EXPECT_NEAR(p.latitude * kEarthRadius, c.heightFeet * 0.3048 * 20.0, 0.5);
      // East of the prime meridian the longitude comes out less 2 pi.
      EXPECT_NEAR(std::remainder(p.longitude, 2.0 * kPi) * kEarthRadius, 7.62, 0.01);
      EXPECT_NEAR(p.altitude, 10.0, 1e-9);
    } else {
      EXPECT_EQ(p.latitude, 0.0);
      EXPECT_EQ(p.longitude, 0.0);
    }
  }
}

TEST(FrameUpdate, FrameFindsOnlyGlobalDllWhileTheEngineIsNotStepped) {
  struct Case {
    const char* name;
    int listReadable;
    int found;
  };
  const Case cases[] = {
      {"a readable list", 1, 1},
      {"an unreadable first entry finds nothing", 0, 0},
  };
  for (const Case& c : cases) {
    Session session;
    HostAddress globalBase = PutModuleList({"G3D.DLL", "GLOBAL.DLL"});
    if (!c.listReadable) FakeHostPut<uint32_t>(kHostModuleListAddress, 0x7F000000u);
    Module().settings.InternalViewActive = 0;
    FirstFullFrame();
    const ViewEngine& e = Module().engine;
    EXPECT_EQ(e.host.towerBlockAddress, c.found ? globalBase + 0x3000 : 0u) << c.name;
    EXPECT_EQ(e.host.walkerPositionAddress, c.found ? globalBase + 0x35B0 : 0u) << c.name;
    EXPECT_EQ(Module().tower.latitudeInteger, c.found ? globalBase + 0x3D54 : 0u) << c.name;
    // Nothing else of the engine's discovery runs.
    EXPECT_EQ(e.host.g3dBase, 0u) << c.name;
    EXPECT_EQ(e.host.viewManager, 0u) << c.name;
    EXPECT_EQ(e.host.moduleListHead, 0u) << c.name;
  }
}

TEST(FrameUpdate, FlyBySeesNoCockpitWhileTheEngineIsNotStepped) {
  Session session;
  InstallFakeTower();
  Module().settings.FlyByActive = 1;
  Module().settings.FlyByDuration = 10.0;
  // Left from the engine's last step before the internal view went off.
  Module().engine.inCockpit = 1;
  Module().settings.InternalViewActive = 0;
  FirstFullFrame();
  ASSERT_FLOAT_EQ(FlyBy().countdown, 10.0f);
  FrameAt(3000);
  EXPECT_FLOAT_EQ(FlyBy().countdown, 9.0f);
}

TEST(FrameUpdate, TimerWrapGivesTheFlyByAStepOfZero) {
  Session session;
  InstallFakeTower();
  Module().settings.FlyByActive = 1;
  Module().settings.FlyByDuration = 10.0;
  FrameAt(4294900000u);
  FrameAt(4294910000u);
  FrameAt(4294920000u);
  ASSERT_FLOAT_EQ(FlyBy().countdown, 9.0f);

  FrameAt(5000);  // the millisecond count wrapped
  ASSERT_LT(Module().clock.frameDt, 0.0f);
  EXPECT_FLOAT_EQ(FlyBy().countdown, 9.0f);
  FrameAt(6000);
  EXPECT_FLOAT_EQ(FlyBy().countdown, 8.0f);
}
