#include "engine/head_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fake/fake_platform.h"
#include "unit/allocation_count.h"

namespace {

const double kDeg = 3.14159265358979323846 / 180.0;

struct TrackerTest : ::testing::Test {
  HeadTrackerState t;
  HeadTrackerSettings s;
  double now = 100.0;
  int moving = 1;  // the tracker advances its counter every frame
  void SetUp() override {
    moving = 1;
    FakeReset();
    ResetHeadTracker(&t);
    DefaultHeadTrackerSettings(&s);
    s.on = 1;
  }
  static FreeTrackPose* Memory() { return reinterpret_cast<FreeTrackPose*>(FakeTrackerBytes()); }
  static void StartTracker() { FakeTrackerCreate("FT_SharedMem", sizeof(FreeTrackMemory)); }
  // A pose as a tracker writes it: radians and millimetres, its own signs,
  // then the counter advanced.
  static void Write(double yawDeg, double pitchDeg, double rollDeg, double x, double y, double z) {
    FreeTrackPose* m = Memory();
    m->yaw = static_cast<float>(yawDeg * kDeg);
    m->pitch = static_cast<float>(pitchDeg * kDeg);
    m->roll = static_cast<float>(rollDeg * kDeg);
    m->x = static_cast<float>(x);
    m->y = static_cast<float>(y);
    m->z = static_cast<float>(z);
    m->dataId += 1;
  }
  void Frame(double dt) {
    if (moving && FakeTrackerBytes()) Memory()->dataId += 1;
    now += dt;
    StepHeadTracker(&t, s, now, dt);
  }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
};

// ---- the mapping ----

struct MapRow {
  double yaw, pitch, roll, x, y, z;  // degrees and mm, the memory's signs
  int axis;
  double expected;  // degrees or metres, the engine's signs
};

TEST(HeadTrackerMap, EachTrackerAxisReachesItsEngineAxisWithSignAndScale) {
  const MapRow rows[] = {
      {10, 0, 0, 0, 0, 0, kHeadHeading, -10.0},  // yaw left: heading left
      {0, 10, 0, 0, 0, 0, kHeadPitch, -10.0},    // pitch up: pitch up (engine down positive)
      {0, 0, 10, 0, 0, 0, kHeadBank, -10.0},     // roll left: bank left
      {0, 0, 0, 40, 0, 0, kHeadEyeX, -0.040},    // x left: eye left
      {0, 0, 0, 0, 40, 0, kHeadEyeY, 0.040},     // y up: eye up
      {0, 0, 0, 0, 0, 40, kHeadEyeZ, -0.040},    // z back: eye back
  };
  for (const MapRow& r : rows) {
    TrackerSample smp = {r.yaw * kDeg, r.pitch * kDeg, r.roll * kDeg, r.x, r.y, r.z};
    double out[kHeadAxes];
    MapTrackerSample(smp, out);
    for (int i = 0; i < kHeadAxes; ++i)
      EXPECT_NEAR(out[i], i == r.axis ? r.expected : 0.0, 1e-9) << "row axis " << r.axis << " component " << i;
  }
}

TEST(HeadTrackerMap, TheRecordKeepsTheTrackersLayout) {
  EXPECT_EQ(offsetof(FreeTrackPose, dataId), 0u);
  EXPECT_EQ(offsetof(FreeTrackPose, yaw), 12u);
  EXPECT_EQ(offsetof(FreeTrackPose, pitch), 16u);
  EXPECT_EQ(offsetof(FreeTrackPose, roll), 20u);
  EXPECT_EQ(offsetof(FreeTrackPose, x), 24u);
  EXPECT_EQ(offsetof(FreeTrackPose, y), 28u);
  EXPECT_EQ(offsetof(FreeTrackPose, z), 32u);
  EXPECT_EQ(offsetof(FreeTrackMemory, gameId), 92u);
  EXPECT_EQ(offsetof(FreeTrackMemory, gameId2), 104u);
  EXPECT_STREQ(kFreeTrackMemoryName, "FT_SharedMem");
}

// ---- reading ----

int g_tearAtRead = 0;
void ChangeCounterAfterRead(int readNumber) {
  if (readNumber == g_tearAtRead) reinterpret_cast<FreeTrackPose*>(FakeTrackerBytes())->dataId += 1;
}

TEST_F(TrackerTest, APoseWhoseCounterMovesWhileItIsReadIsIgnored) {
  StartTracker();
  Write(10, 0, 0, 0, 0, 0);
  Frames(30, 1.0 / 60);  // found and eased in
  ASSERT_NEAR(t.out[kHeadHeading], -10.0, 1e-5);
  Write(20, 0, 0, 0, 0, 0);
  // The counter moves between the first and the last of the frame's reads.
  g_tearAtRead = FakeTrackerReadCalls() + 1;
  FakeTrackerOnRead(ChangeCounterAfterRead);
  uint32_t counter = 0;
  TrackerSample smp;
  EXPECT_EQ(ReadTrackerMemory(t.counter, 1, &counter, &smp), kTrackerTorn);
  g_tearAtRead = FakeTrackerReadCalls() + 2;  // the next frame tears after the pose
  Frame(1.0 / 60);
  EXPECT_NEAR(t.out[kHeadHeading], -10.0, 1e-5);  // the last good pose kept
  FakeTrackerOnRead(nullptr);
  Frame(1.0 / 60);  // read whole
  EXPECT_NEAR(t.out[kHeadHeading], -20.0, 1e-5);
}

struct BadPose {
  float yaw, x;
};

TEST_F(TrackerTest, NonFiniteOrUnreachablePosesAreIgnoredAndTheLastGoodKept) {
  const BadPose rows[] = {
      {NAN, 0.0f},
      {INFINITY, 0.0f},
      {static_cast<float>(181 * kDeg), 0.0f},
      {static_cast<float>(-181 * kDeg), 0.0f},
      {0.0f, NAN},
      {0.0f, -INFINITY},
      {0.0f, 1000.5f},
      {0.0f, -1001.0f},
  };
  StartTracker();
  Write(30, 0, 0, 20, 0, 0);
  Frames(30, 1.0 / 60);
  for (const BadPose& b : rows) {
    Memory()->yaw = b.yaw;
    Memory()->x = b.x;
    Memory()->dataId += 1;
    Frames(3, 1.0 / 60);
    EXPECT_NEAR(t.out[kHeadHeading], -30.0, 1e-5) << b.yaw << " " << b.x;
    EXPECT_NEAR(t.out[kHeadEyeX], -0.020, 1e-7) << b.yaw << " " << b.x;
    EXPECT_TRUE(HeadTrackerFound(&t));  // the counter moves: still there
  }
  // The limits themselves are a head's reach.
  Write(180, 0, 0, -1000, 0, 0);
  Frames(1, 1.0 / 60);
  EXPECT_NEAR(std::fabs(t.out[kHeadHeading]), 180.0, 1e-4);
  EXPECT_NEAR(t.raw[kHeadEyeX], 1.0, 1e-9);
}

TEST_F(TrackerTest, WithTheSwitchOffTheMemoryIsNeverOpened) {
  StartTracker();
  Write(10, 0, 0, 0, 0, 0);
  s.on = 0;
  Frames(200, 0.05);
  EXPECT_EQ(FakeTrackerOpenCalls(), 0);
  EXPECT_EQ(FakeTrackerReadCalls(), 0);
  for (double v : t.out) EXPECT_EQ(v, 0.0);
  // Switched off while mapped: let go of at once.
  s.on = 1;
  Frame(0.05);
  ASSERT_EQ(FakeTrackerMapped(), 1);
  s.on = 0;
  Frame(0.05);
  EXPECT_EQ(FakeTrackerMapped(), 0);
}

TEST_F(TrackerTest, AMissingMemoryIsLookedForAtMostOnceASecond) {
  const double dt = 0.0625;  // 16 frames a second, exactly
  Frames(80, dt);            // 5 s
  EXPECT_EQ(FakeTrackerOpenCalls(), 5);
  StartTracker();
  Write(10, 0, 0, 0, 0, 0);
  Frames(16, dt);
  EXPECT_EQ(FakeTrackerOpenCalls(), 6);
  EXPECT_TRUE(HeadTrackerFound(&t));
  // A mapping that cannot be read any more is let go of, and looked for again a second later.
  FakeTrackerFailReads(1);
  Frame(dt);
  EXPECT_EQ(FakeTrackerMapped(), 0);
  EXPECT_FALSE(HeadTrackerFound(&t));
  FakeTrackerFailReads(0);
  Frames(15, dt);
  EXPECT_EQ(FakeTrackerOpenCalls(), 6);
  Frame(dt);
  EXPECT_EQ(FakeTrackerOpenCalls(), 7);
  EXPECT_TRUE(HeadTrackerFound(&t));
}

// ---- box, gains, centre, hold, auto-centre ----

TEST_F(TrackerTest, TranslationsStayInTheBoxAfterTheirGains) {
  struct Row {
    double x, y, z, gain;
    double ex, ey, ez;
  } rows[] = {
      {-40, 0, 0, 1.0, 0.040, 0, 0},          // 40 mm to the right
      {-400, 0, 0, 1.0, 0.3, 0, 0},           // the lateral edge
      {0, 150, 0, 2.0, 0, 0.2, 0},            // 0.3 m up with gain 2: the vertical edge
      {0, -50, -100, 0.5, 0, -0.025, 0.05},   // halved
      {999, -999, 999, 1.0, -0.3, -0.2, -0.3},
  };
  StartTracker();
  for (const Row& r : rows) {
    for (int i = kHeadEyeX; i <= kHeadEyeZ; ++i) s.gain[i] = r.gain;
    Write(0, 0, 0, r.x, r.y, r.z);
    Frames(200, 1.0 / 60);  // the ease in is capped at 5 mm a frame
    EXPECT_NEAR(t.out[kHeadEyeX], r.ex, 1e-6);
    EXPECT_NEAR(t.out[kHeadEyeY], r.ey, 1e-6);
    EXPECT_NEAR(t.out[kHeadEyeZ], r.ez, 1e-6);
  }
  s.gain[kHeadHeading] = 0.5;
  Write(40, 0, 0, 0, 0, 0);
  Frames(30, 1.0 / 60);
  EXPECT_NEAR(t.out[kHeadHeading], -20.0, 1e-5);
}

TEST_F(TrackerTest, CentringMakesThePresentPoseStraightAheadWithoutAJump) {
  StartTracker();
  Write(20, -10, 0, 30, 0, 0);
  Frames(60, 1.0 / 60);
  ASSERT_NEAR(t.out[kHeadHeading], -20.0, 1e-5);
  CentreHeadTracker(&t);
  double last = t.out[kHeadHeading];
  for (int i = 0; i < 18; ++i) {
    Frame(1.0 / 60);
    EXPECT_LE(std::fabs(t.out[kHeadHeading] - last), 3.0 + 1e-9);
    last = t.out[kHeadHeading];
  }
  for (double v : t.out) EXPECT_NEAR(v, 0.0, 1e-9);
  Write(25, -10, 0, 30, 0, 0);
  Frame(1.0 / 60);
  EXPECT_NEAR(t.out[kHeadHeading], -5.0, 1e-5);
}

TEST_F(TrackerTest, HoldFreezesTheViewAndReleaseEasesBack) {
  StartTracker();
  Write(20, 0, 0, 0, 0, 0);
  Frames(30, 1.0 / 60);
  HoldHeadTracker(&t, 1);
  Write(60, 0, 0, 0, 0, 0);
  Frames(30, 1.0 / 60);
  EXPECT_NEAR(t.out[kHeadHeading], -20.0, 1e-5);
  // Held through a lost tracker too.
  moving = 0;
  Frames(120, 1.0 / 60);
  EXPECT_FALSE(HeadTrackerFound(&t));
  EXPECT_NEAR(t.out[kHeadHeading], -20.0, 1e-5);
  moving = 1;
  Write(60, 0, 0, 0, 0, 0);
  HoldHeadTracker(&t, 0);
  Frame(0.1);
  EXPECT_NEAR(t.out[kHeadHeading], -23.0, 1e-5);  // one frame's capped turn
  Frames(30, 1.0 / 60);
  EXPECT_NEAR(t.out[kHeadHeading], -60.0, 1e-5);
}

TEST_F(TrackerTest, AutoCentreIsOffByDefaultAndCreepsOutsideItsDeadZone) {
  DefaultHeadTrackerSettings(&s);
  EXPECT_EQ(s.autoCentre, 0);
  EXPECT_EQ(s.on, 0);
  s.on = 1;
  StartTracker();
  Write(10, 0.5, 0, 50, 0, 0);
  Frames(600, 1.0 / 60);  // 10 s, the counter moving
  EXPECT_NEAR(t.out[kHeadHeading], -10.0, 1e-5);
  s.autoCentre = 1;
  Frames(600, 1.0 / 60);
  EXPECT_NEAR(t.out[kHeadHeading], -10.0 + 0.6, 1e-6);  // 0.06 degrees a second
  EXPECT_NEAR(t.out[kHeadPitch], -0.5, 1e-6);           // inside the dead zone
  EXPECT_NEAR(t.out[kHeadEyeX], -0.050 + 0.006, 1e-7);  // 0.06 cm a second
}

// ---- lost and found ----

TEST_F(TrackerTest, ALostTrackerHoldsThenEasesToTheCentreInOneSecondAtAnyFrameRate) {
  const double rates[] = {1.0 / 30, 1.0 / 60, 1.0 / 120, 1.0 / 15};
  for (double dt : rates) {
    SetUp();
    StartTracker();
    Write(-20, -10, 5, -40, 20, 30);  // heading 20, pitch 10 down, eye 40 mm right
    Frames(static_cast<int>(1.0 / dt), dt);
    ASSERT_NEAR(t.out[kHeadHeading], 20.0, 1e-5);
    // The counter stops: held for 0.5 s.
    moving = 0;
    const double held = t.out[kHeadHeading];
    double time = 0.0;
    double last[kHeadAxes];
    std::memcpy(last, t.out, sizeof last);
    int easing = 0;
    double easedFor = 0.0;
    while (time < 2.0) {
      Frame(dt);
      time += dt;
      double turn = 0.0, travel = 0.0;
      for (int i = 0; i < 3; ++i) turn = std::fmax(turn, std::fabs(t.out[i] - last[i]));
      for (int i = 3; i < 6; ++i) travel += (t.out[i] - last[i]) * (t.out[i] - last[i]);
      EXPECT_LE(turn, 3.0 + 1e-9) << dt;
      EXPECT_LE(std::sqrt(travel), 0.005 + 1e-12) << dt;
      if (!easing && t.out[kHeadHeading] != held) {
        easing = 1;
        EXPECT_GT(time, 0.5 - 1e-9) << dt;
        EXPECT_LE(time, 0.5 + dt + 1e-9) << dt;
      }
      if (easing) easedFor += dt;
      // Half-way through the ease, half of the pose (unless a frame's cap holds it back).
      if (easing && std::fabs(easedFor - 0.5) < 1e-9 && dt < 0.05) {
        EXPECT_NEAR(t.out[kHeadHeading], held / 2, 1e-9) << dt;
      }
      std::memcpy(last, t.out, sizeof last);
    }
    for (double v : t.out) EXPECT_NEAR(v, 0.0, 1e-12) << dt;
    EXPECT_FALSE(HeadTrackerFound(&t));
  }
}

TEST_F(TrackerTest, AFoundTrackerIsEasedOntoWithinAThirdOfASecond) {
  const double rates[] = {1.0 / 30, 1.0 / 60, 1.0 / 120};
  for (double dt : rates) {
    SetUp();
    StartTracker();
    Write(-6, 0, 0, 0, -12, 0);
    double last = 0.0;
    int frames = 0;
    while (t.phase != kTrackerFollowing && frames < 1000) {
      Frame(dt);
      ++frames;
      EXPECT_LE(std::fabs(t.out[kHeadHeading] - last), 3.0 + 1e-9);
      last = t.out[kHeadHeading];
    }
    EXPECT_LE(frames * dt, 0.3 + dt + 1e-9) << dt;
    EXPECT_NEAR(t.out[kHeadHeading], 6.0, 1e-5);
    EXPECT_NEAR(t.out[kHeadEyeY], -0.012, 1e-7);
  }
}

TEST_F(TrackerTest, APauseOfTenMinutesIsOneCappedStep) {
  StartTracker();
  Write(-30, 0, 0, 0, 0, 0);
  Frames(60, 1.0 / 60);
  moving = 0;
  Frame(600.0);  // lost at once, one step of at most 0.1 s of easing
  EXPECT_FALSE(HeadTrackerFound(&t));
  EXPECT_NEAR(t.out[kHeadHeading], 27.0, 1e-5);  // the ease's 10 % is 3 degrees, the cap
  Frame(-5.0);  // a clock that went back counts as no time
  EXPECT_NEAR(t.out[kHeadHeading], 27.0, 1e-5);
}

TEST_F(TrackerTest, FramesAllocateNothing) {
  StartTracker();
  ASSERT_TRUE(AllocationsAreCounted());
  StartCountingAllocations();
  s.autoCentre = 1;
  for (int i = 0; i < 300; ++i) {
    Write(i % 40, 0, 0, i % 30, 0, 0);
    if (i == 100) CentreHeadTracker(&t);
    HoldHeadTracker(&t, i > 150 && i < 180);
    moving = i < 200;
    Frame(1.0 / 60);
  }
  EXPECT_EQ(StopCountingAllocations(), 0);
}

}  // namespace
