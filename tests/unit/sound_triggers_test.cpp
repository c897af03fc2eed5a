#include "core/sound_triggers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/frame_update.h"
#include "core/module_state.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "fake/module_session.h"
#include "host/host_vars.h"
#include "math/random.h"
#include "sound/effect_sound_set.h"

namespace {

const char kRoot[] = "C:\\FS9";

// The module with all sounds available and the device opened; the engine's
// fields and the host values as the test sets them.
struct TriggerSession : ModuleSession {
  TriggerSession() {
    std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", kRoot);
    FakeSoundInstallFiles(kRoot);
    UpdateEffectSounds();
  }
};

void SetHostValue(HostVarSlot slot, double v) { HostVarRecord(slot)->value = v; }
int Playing(const char* file) {
  const FakeSoundClip* c = FakeSoundClipOf(file);
  return c && c->playing;
}
int Looping(EffectSoundId id) { return EffectSoundSlot(id)->loopActive; }
double Level(EffectSoundId id) { return EffectSoundSlot(id)->Level; }

// Every condition of the cockpit sounds met, in the given view.
void AllCockpitConditions(int viewType) {
  ModuleState& m = Module();
  m.engine.viewType = viewType;
  m.engine.inCockpit = 0;
  m.engine.effects.buffetLevel = 0.5;
  m.engine.effects.overspeedReference = 10.0;
  m.engine.effects.attitudeDelta = {0.0, 0.0, 1.0};
  m.engine.frameDt = 0.02;
  m.settings.ViewTurbOn = 1;
  m.settings.GroundTurbOn = 1;
  m.settings.GroundTurbSoundOn = 1;
  m.settings.ViewTurbSoundOn = 1;
  m.settings.ExternalPilotView = 1;
  m.engine.move.moveForward = 1;
  m.aircraft.velocityZ = 30.0;
  m.aircraft.loadFactor = 2.5;
  SetHostValue(kVarGroundContact, 1.0);
  SetHostValue(kVarOverspeed, 1.0);
  SetHostValue(kVarWindLevel, 7.0);
}

int AnyOneShotStarted() {
  return EffectSoundSlot(EffectSoundId::Screech1)->playState + EffectSoundSlot(EffectSoundId::Screech2)->playState +
             EffectSoundSlot(EffectSoundId::Turbulence1)->playState +
             EffectSoundSlot(EffectSoundId::Turbulence2)->playState >
         0;
}

}  // namespace

TEST(SoundTriggers, OutsideTheVirtualCockpitOnlyFootstepsAndWindSound) {
  TriggerSession session;
  AllCockpitConditions(kViewTypeSpot);
  RunSoundStep();
  EXPECT_EQ(Looping(EffectSoundId::Walk), 1);
  EXPECT_EQ(Looping(EffectSoundId::WindLow), 1);
  EXPECT_EQ(Looping(EffectSoundId::Stress), 0);
  EXPECT_EQ(Looping(EffectSoundId::GroundNoise), 0);
  EXPECT_EQ(Looping(EffectSoundId::OverspeedNoise), 0);
  EXPECT_EQ(AnyOneShotStarted(), 0);

  // The same in the virtual cockpit starts all of them.
  AllCockpitConditions(kViewTypeCockpit);
  RunSoundStep();
  EXPECT_EQ(Looping(EffectSoundId::Stress), 1);
  EXPECT_EQ(Looping(EffectSoundId::GroundNoise), 1);
  EXPECT_EQ(Looping(EffectSoundId::OverspeedNoise), 1);
  EXPECT_EQ(AnyOneShotStarted(), 1);
}

TEST(SoundTriggers, WindStrengthFollowsValue343OutsideTheCockpit) {
  struct Case {
    double value;
    int inCockpit;
    int low, high;
    double level;  // of the sounding one
  };
  const Case cases[] = {
      {3.99, 0, 0, 0, 0.0}, {4.0, 0, 1, 0, 0.4}, {7.0, 0, 1, 0, 0.7}, {9.99, 0, 1, 0, 0.999},
      {10.0, 0, 0, 1, 1.0}, {25.0, 0, 0, 1, 1.0}, {7.0, 1, 0, 0, 0.0}, {25.0, 1, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    TriggerSession session;
    // A light wind sounding before: a strong one stops it.
    SetHostValue(kVarWindLevel, 5.0);
    RunSoundStep();
    SetHostValue(kVarWindLevel, c.value);
    Module().engine.inCockpit = c.inCockpit;
    RunSoundStep();
    EXPECT_EQ(Looping(EffectSoundId::WindLow), c.low) << c.value;
    EXPECT_EQ(Looping(EffectSoundId::WindHigh), c.high) << c.value;
    EXPECT_EQ(Playing("Wind 4-9.wav"), c.low) << c.value;
    EXPECT_EQ(Playing("Wind 10-X.wav"), c.high) << c.value;
    if (c.low) {
      EXPECT_DOUBLE_EQ(Level(EffectSoundId::WindLow), c.level) << c.value;
    }
    if (c.high) {
      EXPECT_DOUBLE_EQ(Level(EffectSoundId::WindHigh), c.level) << c.value;
    }
  }
}

TEST(SoundTriggers, GroundNoiseRisesWithSpeedAboveFiveMetresPerSecond) {
  struct Case {
    const char* name;
    double speed;
    double contact;
    int turbOn, soundOn;
    int on;
    double level;
  };
  const Case cases[] = {
      {"exactly 5 m/s", 5.0, 1, 1, 1, 0, 0.0},
      {"11.5 m/s", 11.5, 1, 1, 1, 1, 0.5},
      {"20 m/s", 20.0, 1, 1, 1, 1, 1.0},
      {"60 m/s", 60.0, 1, 1, 1, 1, 1.0},
      {"airborne", 20.0, 0, 1, 1, 0, 0.0},
      {"ground turbulence off", 20.0, 1, 0, 1, 0, 0.0},
      {"its sound off", 20.0, 1, 1, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    TriggerSession session;
    ModuleState& m = Module();
    m.engine.viewType = kViewTypeCockpit;
    m.engine.inCockpit = 1;
    m.aircraft.velocityZ = c.speed;
    m.settings.GroundTurbOn = c.turbOn;
    m.settings.GroundTurbSoundOn = c.soundOn;
    SetHostValue(kVarGroundContact, c.contact);
    RunSoundStep();
    EXPECT_EQ(Looping(EffectSoundId::GroundNoise), c.on) << c.name;
    if (c.on) {
      EXPECT_DOUBLE_EQ(Level(EffectSoundId::GroundNoise), c.level) << c.name;
    }
  }
}

TEST(SoundTriggers, StressOverspeedScreechAndKnockStartOnlyPastTheirBoundaries) {
  struct Case {
    const char* name;
    void (*arrange)(ModuleState& m);
    EffectSoundId first, second;  // the slot, or the two a draw picks from
    int on;
  };
  const Case cases[] = {
      {"buffet level exactly 0.1", [](ModuleState& m) { m.engine.effects.buffetLevel = 0.1; },
       EffectSoundId::Stress, EffectSoundId::Stress, 0},
      {"buffet level 0.11", [](ModuleState& m) { m.engine.effects.buffetLevel = 0.11; }, EffectSoundId::Stress,
       EffectSoundId::Stress, 1},
      {"exactly 1.2 x the overspeed reference", [](ModuleState& m) { m.aircraft.velocityZ = 12.0; },
       EffectSoundId::OverspeedNoise, EffectSoundId::OverspeedNoise, 0},
      {"above 1.2 x the overspeed reference", [](ModuleState& m) { m.aircraft.velocityZ = 12.01; },
       EffectSoundId::OverspeedNoise, EffectSoundId::OverspeedNoise, 1},
      {"no overspeed indication",
       [](ModuleState& m) {
         m.aircraft.velocityZ = 30.0;
         SetHostValue(kVarOverspeed, 0.0);
       },
       EffectSoundId::OverspeedNoise, EffectSoundId::OverspeedNoise, 0},
      {"load factor exactly 1.8", [](ModuleState& m) { m.aircraft.loadFactor = 1.8; }, EffectSoundId::Screech1,
       EffectSoundId::Screech2, 0},
      {"load factor 1.81", [](ModuleState& m) { m.aircraft.loadFactor = 1.81; }, EffectSoundId::Screech1,
       EffectSoundId::Screech2, 1},
      {"load factor exactly 0", [](ModuleState& m) { m.aircraft.loadFactor = 0.0; }, EffectSoundId::Screech1,
       EffectSoundId::Screech2, 0},
      {"negative load factor", [](ModuleState& m) { m.aircraft.loadFactor = -0.01; }, EffectSoundId::Screech1,
       EffectSoundId::Screech2, 1},
      {"screech with its sound off",
       [](ModuleState& m) {
         m.aircraft.loadFactor = 2.5;
         m.settings.ViewTurbSoundOn = 0;
       },
       EffectSoundId::Screech1, EffectSoundId::Screech2, 0},
      {"bank 0.2 deg in 0.016 s",
       [](ModuleState& m) {
         m.engine.effects.attitudeDelta = {0.0, 0.0, 0.2};
         m.engine.frameDt = 0.016;
       },
       EffectSoundId::Turbulence1, EffectSoundId::Turbulence2, 1},
      {"pitch rate exactly 10 deg/s",
       [](ModuleState& m) {
         m.engine.effects.attitudeDelta = {5.0, 0.0, 0.0};
         m.engine.frameDt = 0.5;
       },
       EffectSoundId::Turbulence1, EffectSoundId::Turbulence2, 0},
      {"heading falling faster than 10 deg/s",
       [](ModuleState& m) {
         m.engine.effects.attitudeDelta = {0.0, -5.01, 0.0};
         m.engine.frameDt = 0.5;
       },
       EffectSoundId::Turbulence1, EffectSoundId::Turbulence2, 1},
      // With the head effects off, none of the three sound.
      {"overspeed with the head effects off",
       [](ModuleState& m) {
         m.aircraft.velocityZ = 30.0;
         m.settings.ViewTurbOn = 0;
       },
       EffectSoundId::OverspeedNoise, EffectSoundId::OverspeedNoise, 0},
      {"screech with the head effects off",
       [](ModuleState& m) {
         m.aircraft.loadFactor = 2.5;
         m.settings.ViewTurbOn = 0;
       },
       EffectSoundId::Screech1, EffectSoundId::Screech2, 0},
      {"knock with the head effects off",
       [](ModuleState& m) {
         m.engine.effects.attitudeDelta = {0.0, 0.0, 1.0};
         m.settings.ViewTurbOn = 0;
       },
       EffectSoundId::Turbulence1, EffectSoundId::Turbulence2, 0},
  };
  for (const Case& c : cases) {
    TriggerSession session;
    ModuleState& m = Module();
    m.engine.viewType = kViewTypeCockpit;
    m.engine.inCockpit = 1;
    m.settings.ViewTurbOn = 1;
    m.settings.ViewTurbSoundOn = 1;
    m.engine.effects.overspeedReference = 10.0;
    m.engine.frameDt = 0.02;
    m.aircraft.loadFactor = 1.0;
    SetHostValue(kVarOverspeed, 1.0);
    c.arrange(m);
    RunSoundStep();
    int started = EffectSoundSlot(c.first)->playState > 0 || EffectSoundSlot(c.second)->playState > 0;
    EXPECT_EQ(started, c.on) << c.name;
  }
}

TEST(SoundTriggers, OneShotIsPickedByTheParityOfTheNextRandomNumber) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    TriggerSession session;
    SetRandomState(seed);
    int odd = NextRandom() % 2;
    SetRandomState(seed);
    Module().engine.viewType = kViewTypeCockpit;
    Module().aircraft.loadFactor = 2.0;
    Module().settings.ViewTurbSoundOn = 1;
    RunSoundStep();
    EXPECT_EQ(EffectSoundSlot(EffectSoundId::Screech1)->playState, odd ? 1 : 0) << seed;
    EXPECT_EQ(EffectSoundSlot(EffectSoundId::Screech2)->playState, odd ? 0 : 1) << seed;
  }
}

TEST(SoundTriggers, FootstepsWalkOrRunOnlyWhileThePilotMoves) {
  struct Case {
    const char* name;
    int pilot, forward, back, right, left, running;
    int walk, run;
  };
  const Case cases[] = {
      {"walking forward", 1, 1, 0, 0, 0, 0, 1, 0}, {"running backward", 1, 0, 1, 0, 0, 1, 0, 1},
      {"stepping left", 1, 0, 0, 0, 1, 0, 1, 0},   {"running right", 1, 0, 0, 1, 0, 1, 0, 1},
      {"standing", 1, 0, 0, 0, 0, 1, 0, 0},        {"no walking pilot", 0, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TriggerSession session;
    ModuleState& m = Module();
    // Walking before: running and stopping take it over.
    m.settings.ExternalPilotView = 1;
    m.engine.move.moveForward = 1;
    RunSoundStep();
    m.settings.ExternalPilotView = c.pilot;
    m.engine.move = MovementRequests();
    m.engine.move.moveForward = c.forward;
    m.engine.move.moveBackward = c.back;
    m.engine.move.stepRight = c.right;
    m.engine.move.stepLeft = c.left;
    m.engine.walker.running = c.running;
    RunSoundStep();
    EXPECT_EQ(Looping(EffectSoundId::Walk), c.walk) << c.name;
    EXPECT_EQ(Looping(EffectSoundId::Run), c.run) << c.name;
    EXPECT_EQ(Playing("Walk.wav"), c.walk) << c.name;
    EXPECT_EQ(Playing("Run.wav"), c.run) << c.name;
    EXPECT_EQ(EffectSoundSlot(EffectSoundId::Crouch)->playState, 0) << c.name;
  }
}

TEST(SoundTriggers, SilencingStopsEveryLoopAndLetsOneShotsRunOut) {
  TriggerSession session;
  AllCockpitConditions(kViewTypeCockpit);
  RunSoundStep();
  Module().engine.inCockpit = 0;
  RunSoundStep();
  SilenceLoopingSounds();
  const EffectSoundId loops[] = {EffectSoundId::Walk,        EffectSoundId::Run,       EffectSoundId::WindLow,
                                 EffectSoundId::WindHigh,    EffectSoundId::Stress,    EffectSoundId::GroundNoise,
                                 EffectSoundId::OverspeedNoise};
  for (EffectSoundId id : loops) EXPECT_EQ(Looping(id), 0) << static_cast<int>(id);
  EXPECT_EQ(Playing("Wind 4-9.wav"), 0);
  EXPECT_EQ(AnyOneShotStarted(), 1);
}

TEST(SoundTriggers, WhileSoundIsOffLoopsAreMarkedAndSoundOnResumesThem) {
  TriggerSession session;
  Module().settings.SoundOn = 0;
  SetHostValue(kVarWindLevel, 7.0);
  RunSoundStep();
  EXPECT_EQ(Looping(EffectSoundId::WindLow), 1);
  EXPECT_EQ(Playing("Wind 4-9.wav"), 0);
  Module().settings.SoundOn = 1;
  SwitchEffectSounds(1);
  EXPECT_EQ(Playing("Wind 4-9.wav"), 1);
}

// Through the frame update: the sounds begin after 5 s with the internal
// view functions on, and stop in the first frame with them off.
TEST(SoundTriggers, FrameUpdateRunsTheSoundStepAfterFiveSecondsAndSilencesWhenOff) {
  ModuleSession session;
  std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", kRoot);
  FakeSoundInstallFiles(kRoot);
  g_fakePanel.values[343] = 7.0;
  Module().settings.InternalViewActive = 1;
  for (uint32_t ms = 1000; ms <= 5000; ms += 1000) {
    FakeSetTimeMs(ms);
    RunFrameUpdate();
  }
  EXPECT_EQ(FakeSoundOpenCount(), 0);  // 5 s exactly: not yet
  FakeSetTimeMs(5100);
  RunFrameUpdate();
  EXPECT_EQ(FakeSoundOpenCount(), 1);
  EXPECT_EQ(Playing("Wind 4-9.wav"), 1);
  EXPECT_DOUBLE_EQ(Level(EffectSoundId::WindLow), 0.7);

  Module().settings.InternalViewActive = 0;
  FakeSetTimeMs(5200);
  RunFrameUpdate();
  EXPECT_EQ(Playing("Wind 4-9.wav"), 0);
  EXPECT_EQ(Looping(EffectSoundId::WindLow), 0);
}

TEST(SoundTriggers, TouchdownThumpsOnceLouderForAHarderLanding) {
  struct Row {
    int viewType;
    int soundOn;  // TouchdownSoundOn
    double strength;
    int plays;
  };
  const Row rows[] = {{2, 1, 1.0, 1}, {2, 1, 0.2, 1}, {2, 0, 1.0, 0}, {4, 1, 1.0, 0}};
  for (const Row& r : rows) {
    TriggerSession session;
    ModuleState& m = Module();
    m.engine.viewType = r.viewType;
    m.settings.TouchdownSoundOn = r.soundOn;
    m.engine.motion.settings.on = 1;
    RunSoundStep();  // the first step with the effects on loads the thump
    m.engine.motion.thumpPending = 1;
    m.engine.motion.thumpStrength = r.strength;
    RunSoundStep();
    EXPECT_EQ(r.plays, Playing("Touchdown.wav")) << r.viewType << " " << r.soundOn;
    if (r.plays) {
      EXPECT_DOUBLE_EQ(0.6 * r.strength, Level(EffectSoundId::Touchdown));
      EXPECT_EQ(0, Looping(EffectSoundId::Touchdown));
    }
  }
}
