#include "sound/effect_sound_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "fake/fake_platform.h"
#include "fake/module_session.h"
#include "features/feature_toggles.h"

namespace {

const char kRoot[] = "C:\\FS9";
const WindowHandle kWindow = 0x1234;

std::string SoundPath(const char* file) { return std::string(kRoot) + "\\Sightvantage\\Sound\\" + file; }

// The module reset with a root folder, a main window and the twelve files.
struct SoundSession : ModuleSession {
  explicit SoundSession(int withFiles = 1) {
    std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", kRoot);
    Module().hostMainWindow = kWindow;
    if (withFiles) FakeSoundInstallFiles(kRoot);
  }
};

EffectSound& Slot(EffectSoundId id) { return *EffectSoundSlot(id); }
const FakeSoundClip& Clip(const char* file) {
  const FakeSoundClip* c = FakeSoundClipOf(file);
  EXPECT_NE(c, nullptr) << file;
  static FakeSoundClip none;
  return c ? *c : none;
}

int Count(const std::string& line) {
  int n = 0;
  for (const std::string& l : FakeSoundLog()) n += l == line;
  return n;
}

}  // namespace

TEST(EffectSoundSet, FirstUpdateOpensTheDeviceAndLoadsTheTwelveFilesInSlotOrder) {
  SoundSession session;
  EXPECT_EQ(UpdateEffectSounds(), 1);

  const std::vector<std::string>& log = FakeSoundLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "open 4660 2 2 22050 8");
  EXPECT_EQ(log[1], "listener");
  std::vector<std::string> created;
  for (const std::string& l : log)
    if (l.compare(0, 7, "create ") == 0) created.push_back(l);
  const std::vector<std::string> expected = {
      "create Wind 4-9.wav 16 1 1",     "create Wind 10-X.wav 16 1 1",   "create Stress.wav 16 1 1",
      "create Walk.wav 16 1 1",         "create Run.wav 16 1 1",         "create Crouch.wav 16 1 1",
      "create Ground Noise.wav 16 1 1", "create Overspeed Noise.wav 16 1 1", "create Screech1.wav 16 1 1",
      "create Screech2.wav 16 1 1",     "create Turbulence1.wav 16 1 1", "create Turbulence2.wav 16 1 1"};
  EXPECT_EQ(created, expected);
  EXPECT_EQ(Count("format " + SoundPath("Walk.wav")), 1);

  EXPECT_EQ(Slot(EffectSoundId::None).loaded, 0);
  for (int i = 1; i < kBaseEffectSoundCount; ++i) {
    const EffectSound& s = Slot(static_cast<EffectSoundId>(i));
    EXPECT_EQ(s.loaded, 1) << i;
    EXPECT_EQ(s.Level, 1.0) << i;
    EXPECT_EQ(s.playState, 0) << i;
  }
  // The slot added after the 13 waits until its feature wants it, and is
  // then loaded once.
  EXPECT_EQ(Slot(EffectSoundId::Touchdown).loaded, 0);
  EXPECT_EQ(1, LoadAddedEffectSound(EffectSoundId::Touchdown));
  EXPECT_EQ(1, LoadAddedEffectSound(EffectSoundId::Touchdown));
  EXPECT_EQ(Count("format " + SoundPath("Touchdown.wav")), 1);
  EXPECT_EQ(0, LoadAddedEffectSound(EffectSoundId::Turbulence2));  // one of the 13: not this way
  const FakeSoundClip& wind = Clip("Wind 4-9.wav");
  EXPECT_EQ(wind.params.mode, kSound3DModeNormal);
  EXPECT_EQ(wind.params.minDistance, 1.0f);
  EXPECT_EQ(wind.params.maxDistance, 1e9f);
  EXPECT_EQ(Count("3d Wind 4-9.wav 0"), 1);  // set up at once at load

  // Once created, the set is not created again.
  FakeSoundClearLog();
  UpdateEffectSounds();
  EXPECT_EQ(FakeSoundOpenCount(), 1);
  EXPECT_EQ(Count("create Walk.wav 16 1 1"), 0);
}

TEST(EffectSoundSet, EachUpdatePlacesEverySlotAheadByItsLevelThenCommitsOnce) {
  struct Case {
    double level;
    float distance;
  };
  const Case cases[] = {{1.0, 0.2f}, {0.5, 1.2f}, {0.0, 2.2f}, {0.7, 0.8f}};
  for (const Case& c : cases) {
    SoundSession session;
    UpdateEffectSounds();
    Slot(EffectSoundId::WindLow).Level = c.level;
    FakeSoundClearLog();
    UpdateEffectSounds();
    const FakeSoundClip& wind = Clip("Wind 4-9.wav");
    EXPECT_FLOAT_EQ(wind.params.position[0], 0.0f);
    EXPECT_FLOAT_EQ(wind.params.position[1], 0.0f);
    EXPECT_FLOAT_EQ(wind.params.position[2], c.distance) << c.level;
    EXPECT_EQ(wind.params.velocity[0], 0.0f);
    EXPECT_EQ(wind.params.velocity[1], 0.0f);
    EXPECT_EQ(wind.params.velocity[2], 0.0f);
    // The settings made at load are kept.
    EXPECT_EQ(wind.params.minDistance, 1.0f);
    EXPECT_FLOAT_EQ(Clip("Walk.wav").params.position[2], 0.2f);

    const std::vector<std::string>& log = FakeSoundLog();
    ASSERT_EQ(log.size(), 13u);  // twelve deferred settings, then one commit
    EXPECT_EQ(log[0], "3d Wind 4-9.wav 1");
    EXPECT_EQ(log[11], "3d Turbulence2.wav 1");
    EXPECT_EQ(log[12], "commit");
  }
}

TEST(EffectSoundSet, WithoutListenerOrThreeDInterfaceTheLevelHasNoEffect) {
  {
    SoundSession session;
    FakeSoundHaveListener(0);
    UpdateEffectSounds();
    EXPECT_EQ(EffectSoundListener(), 0u);
    EXPECT_EQ(Slot(EffectSoundId::Walk).loaded, 1);
    FakeSoundClearLog();
    UpdateEffectSounds();
    EXPECT_TRUE(FakeSoundLog().empty());
    EXPECT_EQ(StartEffectSound(EffectSoundId::Walk, 1), 1);
  }
  {
    SoundSession session;
    FakeSoundSetNo3D("Stress.wav");
    UpdateEffectSounds();
    EXPECT_EQ(Slot(EffectSoundId::Stress).loaded, 1);
    EXPECT_EQ(Slot(EffectSoundId::Stress).buffer3D, 0u);
    FakeSoundClearLog();
    UpdateEffectSounds();
    EXPECT_EQ(Count("3d Stress.wav 1"), 0);
    EXPECT_EQ(Count("3d Walk.wav 1"), 1);
  }
}

TEST(EffectSoundSet, FailedDeviceIsTriedAgainOnceASecondAndNothingLoads) {
  SoundSession session;
  FakeSoundFailOpen(kSoundInvalidArg);
  FakeSetTimeMs(10000);
  UpdateEffectSounds();
  EXPECT_EQ(FakeSoundOpenCount(), 1);
  EXPECT_EQ(EffectSoundDeviceOpen(), 0);
  EXPECT_EQ(Slot(EffectSoundId::Walk).loaded, 0);
  EXPECT_EQ(StartEffectSound(EffectSoundId::Walk, 1), 0);
  EXPECT_EQ(StopEffectSound(EffectSoundId::Walk), 0);
  EXPECT_EQ(SilenceEffectSounds(), 1);
  EXPECT_EQ(ResumeEffectSounds(), 1);

  FakeSetTimeMs(10999);
  UpdateEffectSounds();
  EXPECT_EQ(FakeSoundOpenCount(), 1);

  FakeSoundFailOpen(0);
  FakeSetTimeMs(11000);
  UpdateEffectSounds();
  EXPECT_EQ(FakeSoundOpenCount(), 2);
  EXPECT_EQ(EffectSoundDeviceOpen(), 1);
  EXPECT_EQ(Slot(EffectSoundId::Walk).loaded, 1);
}

TEST(EffectSoundSet, UnusableFileLeavesItsSlotUnloadedAndTheOthersPlay) {
  struct Case {
    const char* name;
    void (*arrange)();
    int clipKept;
  };
  const Case cases[] = {
      {"missing", [] { FakeSoundRemoveFile(SoundPath("Walk.wav")); }, 0},
      {"stereo", [] { FakeSoundSetFile(SoundPath("Walk.wav"), 1, 2); }, 0},
      {"compressed", [] { FakeSoundSetFile(SoundPath("Walk.wav"), 2, 1); }, 0},
      {"creation fails", [] { FakeSoundSetCreateResult("Walk.wav", kSoundFail); }, 0},
      {"another 3D algorithm", [] { FakeSoundSetCreateResult("Walk.wav", kSoundNoVirtualization); }, 1},
  };
  for (const Case& c : cases) {
    SoundSession session;
    c.arrange();
    UpdateEffectSounds();
    EXPECT_EQ(Slot(EffectSoundId::Walk).loaded, 0) << c.name;
    EXPECT_EQ(Slot(EffectSoundId::Walk).clip != 0, c.clipKept != 0) << c.name;
    EXPECT_EQ(StartEffectSound(EffectSoundId::Walk, 1), 0) << c.name;
    EXPECT_EQ(StopEffectSound(EffectSoundId::Walk), 0) << c.name;
    EXPECT_EQ(Count("play Walk.wav 1"), 0) << c.name;

    EXPECT_EQ(StartEffectSound(EffectSoundId::Run, 1), 1) << c.name;
    EXPECT_EQ(Clip("Run.wav").playing, 1) << c.name;
    // A later update does not load it again.
    FakeSoundClearLog();
    UpdateEffectSounds();
    EXPECT_EQ(Count("create Walk.wav 16 1 1"), 0) << c.name;
  }
}

TEST(EffectSoundSet, WithoutRootFolderNoFileIsOpened) {
  {
    SoundSession session;
    Module().hostRootDir[0] = 0;
    UpdateEffectSounds();
    EXPECT_EQ(EffectSoundDeviceOpen(), 1);
    for (const std::string& l : FakeSoundLog()) EXPECT_NE(l.compare(0, 7, "format "), 0) << l;
    EXPECT_EQ(Slot(EffectSoundId::Walk).loaded, 0);
  }
  {
    // A root folder that leaves no room for the file's name opens nothing
    // rather than a cut path.
    SoundSession session;
    std::string root(240, 'r');
    std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", root.c_str());
    FakeSoundInstallFiles(root);
    UpdateEffectSounds();
    for (const std::string& l : FakeSoundLog()) EXPECT_NE(l.compare(0, 7, "format "), 0) << l;
    EXPECT_EQ(Slot(EffectSoundId::OverspeedNoise).loaded, 0);
  }
}

TEST(EffectSoundSet, LoopStartedEveryFrameStartsOnceAndAStopRewindsForTheNextStart) {
  SoundSession session;
  UpdateEffectSounds();
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(StartEffectSound(EffectSoundId::WindLow, 1), 1);
  EXPECT_EQ(Count("play Wind 4-9.wav 1"), 1);
  EXPECT_EQ(Slot(EffectSoundId::WindLow).playState, 2);
  EXPECT_EQ(Slot(EffectSoundId::WindLow).loopActive, 1);
  EXPECT_EQ(Clip("Wind 4-9.wav").looping, 1);

  EXPECT_EQ(StopEffectSound(EffectSoundId::WindLow), 1);
  EXPECT_EQ(Clip("Wind 4-9.wav").playing, 0);
  EXPECT_EQ(Clip("Wind 4-9.wav").atStart, 1);
  EXPECT_EQ(Slot(EffectSoundId::WindLow).playState, 0);
  EXPECT_EQ(Slot(EffectSoundId::WindLow).loopActive, 0);
  // Stopping what is stopped touches nothing.
  FakeSoundClearLog();
  EXPECT_EQ(StopEffectSound(EffectSoundId::WindLow), 1);
  EXPECT_TRUE(FakeSoundLog().empty());

  EXPECT_EQ(StartEffectSound(EffectSoundId::WindLow, 1), 1);
  EXPECT_EQ(Clip("Wind 4-9.wav").plays, 2);
}

// A looping buffer lost with the device has stopped although its start holds;
// the trigger keeps starting it, which does nothing, so the update plays it.
TEST(EffectSoundSet, ALoopThatStoppedByItselfPlaysAgainAtTheNextUpdate) {
  SoundSession session;
  Settings& s = Module().settings;
  UpdateEffectSounds();
  StartEffectSound(EffectSoundId::WindLow, 1);
  StartEffectSound(EffectSoundId::Stress, 1);
  StopEffectSound(EffectSoundId::Stress);
  StartEffectSound(EffectSoundId::Screech1, 0);
  FakeSoundFinish("Wind 4-9.wav");
  FakeSoundFinish("Screech1.wav");

  FakeSoundClearLog();
  StartEffectSound(EffectSoundId::WindLow, 1);
  EXPECT_EQ(Count("play Wind 4-9.wav 1"), 0);
  UpdateEffectSounds();
  EXPECT_EQ(Count("play Wind 4-9.wav 1"), 1);
  EXPECT_EQ(Clip("Wind 4-9.wav").playing, 1);
  EXPECT_EQ(Clip("Wind 4-9.wav").looping, 1);
  // A stopped loop and a finished one-shot stay quiet.
  EXPECT_EQ(Clip("Stress.wav").playing, 0);
  EXPECT_EQ(Clip("Screech1.wav").playing, 0);
  // Playing on is not played again.
  UpdateEffectSounds();
  EXPECT_EQ(Count("play Wind 4-9.wav 1"), 1);

  // Silenced by the switch, a loop waits for the switch.
  ToggleSound(&s);
  ASSERT_EQ(s.SoundOn, 0);
  FakeSoundClearLog();
  UpdateEffectSounds();
  EXPECT_EQ(Count("play Wind 4-9.wav 1"), 0);
  EXPECT_EQ(Clip("Wind 4-9.wav").playing, 0);
}

// The device goes away with every buffer at once. Each lost loop is tried
// in every update that is due for it, and a slot that keeps failing waits a
// second on its own: it neither stops the later slots nor holds back one
// that fails first later.
TEST(EffectSoundSet, EachLostLoopHasItsOwnRetryTime) {
  SoundSession session;
  FakeSetTimeMs(1000);
  UpdateEffectSounds();
  const char* const loops[] = {"Wind 4-9.wav", "Stress.wav", "Ground Noise.wav"};
  StartEffectSound(EffectSoundId::WindLow, 1);
  StartEffectSound(EffectSoundId::Stress, 1);
  StartEffectSound(EffectSoundId::GroundNoise, 1);
  for (const char* f : loops) {
    FakeSoundFinish(f);
    FakeSoundSetPlayResult(f, kSoundBufferLost);
  }
  // Playing on, not lost: the overspeed noise starts later.
  StartEffectSound(EffectSoundId::OverspeedNoise, 1);

  FakeSoundClearLog();
  FakeSetTimeMs(2000);
  UpdateEffectSounds();
  for (const char* f : loops) EXPECT_EQ(Count(std::string("play ") + f + " 1"), 1) << f;

  // Lost half a second later: tried at once, whatever the others wait for.
  FakeSoundFinish("Overspeed Noise.wav");
  FakeSoundSetPlayResult("Overspeed Noise.wav", kSoundBufferLost);
  FakeSoundClearLog();
  FakeSetTimeMs(2500);
  UpdateEffectSounds();
  EXPECT_EQ(Count("play Overspeed Noise.wav 1"), 1);
  for (const char* f : loops) EXPECT_EQ(Count(std::string("play ") + f + " 1"), 0) << f;

  // The device is back for all but the stress sound's buffer.
  FakeSoundSetPlayResult("Wind 4-9.wav", 0);
  FakeSoundSetPlayResult("Ground Noise.wav", 0);
  FakeSoundSetPlayResult("Overspeed Noise.wav", 0);
  FakeSoundClearLog();
  FakeSetTimeMs(2999);
  UpdateEffectSounds();
  for (const char* f : loops) EXPECT_EQ(Count(std::string("play ") + f + " 1"), 0) << f;
  EXPECT_EQ(Count("play Overspeed Noise.wav 1"), 0);
  FakeSetTimeMs(3000);
  UpdateEffectSounds();
  EXPECT_EQ(Count("play Stress.wav 1"), 1);
  EXPECT_EQ(Clip("Stress.wav").playing, 0);
  EXPECT_EQ(Clip("Wind 4-9.wav").playing, 1);
  EXPECT_EQ(Clip("Ground Noise.wav").playing, 1);
  EXPECT_EQ(Clip("Overspeed Noise.wav").playing, 0);  // its second is not up
  FakeSetTimeMs(3500);
  UpdateEffectSounds();
  EXPECT_EQ(Clip("Overspeed Noise.wav").playing, 1);
  EXPECT_EQ(Count("play Stress.wav 1"), 1);
  FakeSetTimeMs(4000);
  UpdateEffectSounds();
  EXPECT_EQ(Count("play Stress.wav 1"), 2);
}

TEST(EffectSoundSet, OneShotPlaysAtEveryStartAndIsNotStopped) {
  SoundSession session;
  UpdateEffectSounds();
  EXPECT_EQ(StartEffectSound(EffectSoundId::Screech1, 0), 1);
  EXPECT_EQ(StartEffectSound(EffectSoundId::Screech1, 0), 1);
  EXPECT_EQ(Count("play Screech1.wav 0"), 2);
  EXPECT_EQ(Slot(EffectSoundId::Screech1).playState, 1);
  EXPECT_EQ(Slot(EffectSoundId::Screech1).loopActive, 0);
  EXPECT_EQ(StopEffectSound(EffectSoundId::Screech1), 1);
  EXPECT_EQ(Clip("Screech1.wav").playing, 1);
  EXPECT_EQ(Count("stop Screech1.wav"), 0);
}

TEST(EffectSoundSet, SoundOffAndOnStopsAndContinuesWhereTheLoopsStood) {
  SoundSession session;
  Settings& s = Module().settings;
  UpdateEffectSounds();
  StartEffectSound(EffectSoundId::WindLow, 1);
  StartEffectSound(EffectSoundId::Stress, 1);

  ToggleSound(&s);
  ASSERT_EQ(s.SoundOn, 0);
  EXPECT_EQ(Clip("Wind 4-9.wav").playing, 0);
  EXPECT_EQ(Clip("Wind 4-9.wav").atStart, 0);  // not rewound
  EXPECT_EQ(Count("reset Wind 4-9.wav"), 0);
  EXPECT_EQ(Slot(EffectSoundId::WindLow).playState, 2);

  // While off, starts and stops only mark the slots.
  FakeSoundClearLog();
  EXPECT_EQ(StopEffectSound(EffectSoundId::Stress), 1);
  EXPECT_EQ(StartEffectSound(EffectSoundId::Walk, 1), 1);
  EXPECT_TRUE(FakeSoundLog().empty());
  EXPECT_EQ(Slot(EffectSoundId::Stress).playState, 0);
  EXPECT_EQ(Slot(EffectSoundId::Walk).playState, 2);

  ToggleSound(&s);
  ASSERT_EQ(s.SoundOn, 1);
  std::vector<std::string> plays;
  for (const std::string& l : FakeSoundLog())
    if (l.compare(0, 5, "play ") == 0) plays.push_back(l);
  EXPECT_EQ(plays, (std::vector<std::string>{"play Wind 4-9.wav 1", "play Walk.wav 1"}));
  EXPECT_EQ(Clip("Wind 4-9.wav").plays, 2);
  EXPECT_EQ(Clip("Stress.wav").playing, 0);
}

TEST(EffectSoundSet, SoundOnReplaysOnlyAOneShotThatTheSilenceCutOff) {
  SoundSession session;
  Settings& s = Module().settings;
  UpdateEffectSounds();
  StartEffectSound(EffectSoundId::Screech1, 0);
  StartEffectSound(EffectSoundId::Turbulence1, 0);
  FakeSoundFinish("Turbulence1.wav");  // over long before the switch

  ToggleSound(&s);
  EXPECT_EQ(Clip("Screech1.wav").playing, 0);
  StartEffectSound(EffectSoundId::Screech2, 0);  // while silent: not heard later
  ToggleSound(&s);
  EXPECT_EQ(Count("play Screech1.wav 0"), 2);
  EXPECT_EQ(Count("play Turbulence1.wav 0"), 1);
  EXPECT_EQ(Count("play Screech2.wav 0"), 0);
  EXPECT_EQ(Slot(EffectSoundId::Turbulence1).playState, 1);

  // A second off and on after it has ended replays nothing.
  FakeSoundFinish("Screech1.wav");
  FakeSoundClearLog();
  ToggleSound(&s);
  ToggleSound(&s);
  EXPECT_EQ(Count("play Screech1.wav 0"), 0);
}

TEST(EffectSoundSet, DistanceFallsAsTheLevelRises) {
  EXPECT_DOUBLE_EQ(EffectSoundDistance(1.0), 0.2);
  EXPECT_DOUBLE_EQ(EffectSoundDistance(0.5), 1.2);
  EXPECT_DOUBLE_EQ(EffectSoundDistance(0.0), 2.2);
}
