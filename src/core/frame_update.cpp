// The frame's path. The host's frame message (1126) reaches the module through
// the thread hooks (win32/message_hooks.cpp) in HandleModuleMessage, which
// calls RunFrameUpdate here: the clock, the joysticks, the host variables
// and DeriveAircraftState (host/aircraft_state.cpp), then
//   while the internal view is on, StepViewEngine (engine/view_engine.cpp)
//     -> RefreshHostModules (engine/host_access.cpp) -> UpdateEyepoint
//     (engine/eyepoint.cpp), which writes the active HostView back
//     -> UpdateWalkingPilot (engine/walking_pilot.cpp);
//     then RunSoundStep (core/sound_triggers.cpp) -> sound/effect_sound_set.cpp;
//   while it is off, EndWalkingPilot (engine/walking_pilot.cpp) ends a walk
//   RunFlyByStep (features/fly_by.cpp) or ShowApproachPoint
//     (features/approach_view.cpp) -> SetTowerPosition (engine/tower_position.cpp)
//   RunTrafficTrackStep (features/traffic_track.cpp), RunSceneryPadlockStep
//     (features/scenery_padlock.cpp) -> AimHead (features/head_aim.cpp); the
//     next frame's UpdateEyepoint writes the aimed head.
//
// How the records reach each layer. Core and win32 use the one ModuleState
// (core/module_state.h) through Module(). The camera features get its
// FeatureContext, pointers into that record set by the reset. Two other
// parts keep a copy of a context the reset hands them, because they are
// called without one: the command handler (a plain callback of the input
// processing) and the sound set (called from the triggers and the menu's
// toggle). The engine reads only its own record: HandSettingsToEngine below
// copies the settings it needs into it before each step, each rate 0 while
// its switch is off.
#include "core/frame_update.h"

#include "core/module_state.h"
#include "core/sound_triggers.h"
#include "engine/host_access.h"
#include "engine/tower_position.h"
#include "engine/view_engine.h"
#include "engine/walking_pilot.h"
#include "features/approach_view.h"
#include "features/command_handler.h"
#include "features/fly_by.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "host/aircraft_state.h"
#include "host/host_vars.h"
#include "host/platform_clock.h"
#include "input/joysticks.h"
#include "settings/settings.h"

namespace {

// Nothing but the clock runs during the first seconds after loading.
const double kStartDelay = 2.0;
const double kSoundDelay = 5.0;
// The walking pilot exists only on or near the ground.
const double kWalkerMaxHeight = 30.0;

// The variables read every frame, in the host's order; the last slot is not
// part of the frame's refresh.
const HostVarSlot kFrameRefreshOrder[] = {
    kVarGroundContact, kVarLatitude,      kVarLongitude,       kVarAltitude,
    kVarHeading,       kVarPitch,         kVarBank,            kVarSpeed,
    kVarBodyVelocityZ, kVarBodyVelocityX, kVarBodyVelocityY,   kVarGroundElevation,
    kVarWindLevel,     kVarOverspeed,     kVarLoadFactor,
};

// The motion effects, each off with its switch (the master switch off: none).
void HandMotionSettingsToEngine(ViewEngine* e, const Settings& s) {
  MotionSettings& m = e->motion.settings;
  m.on = s.MotionEffectsOn;
  m.intensity = s.MotionIntensity;
  m.gLoadOn = s.MotionGLoadOn;
  m.gLoadGain = s.MotionGLoadGain;
  m.washoutTime = s.MotionWashoutTime;
  m.sustainedShare = s.MotionSustainedShare;
  m.turnLookOn = s.MotionTurnLookOn;
  m.turnLookGain = s.MotionTurnLookGain;
  m.taxiLookOn = s.MotionTaxiLookOn;
  m.taxiLookGain = s.MotionTaxiLookGain;
  m.levelHeadOn = s.MotionLevelHeadOn;
  m.levelHeadGain = s.MotionLevelHeadGain;
  m.touchdownOn = s.MotionTouchdownOn;
  m.touchdownGain = s.MotionTouchdownGain;
  m.yieldOn = s.MotionYieldOn;
}

// Head tracking: its own switch, not the motion effects' master switch.
void HandTrackerSettingsToEngine(ViewEngine* e, const Settings& s) {
  HeadTrackerSettings& t = e->trackerSettings;
  t.on = s.HeadTrackerOn;
  t.gain[kHeadPitch] = s.HeadTrackerPitchGain;
  t.gain[kHeadHeading] = s.HeadTrackerYawGain;
  t.gain[kHeadBank] = s.HeadTrackerRollGain;
  t.gain[kHeadEyeX] = s.HeadTrackerLateralGain;
  t.gain[kHeadEyeY] = s.HeadTrackerVerticalGain;
  t.gain[kHeadEyeZ] = s.HeadTrackerForeAftGain;
  t.box[0] = s.HeadTrackerBoxLateral;
  t.box[1] = s.HeadTrackerBoxVertical;
  t.box[2] = s.HeadTrackerBoxForeAft;
  t.autoCentre = s.HeadTrackerAutoCentre;
}

void HandSettingsToEngine(ViewEngine* e, const Settings& s) {
  e->effects.latencyRate = s.ViewTurbOn ? s.ViewTurbRate : 0.0;
  e->effects.groundTurbRate = s.GroundTurbOn ? s.GroundTurbRate : 0.0;
  e->effects.overspeedTurbRate = s.GroundTurbOn ? s.GroundTurbRate : 0.0;
  e->effects.buffetTurbRate = s.BuffetTurbOn ? s.BuffetTurbRate : 0.0;
  e->spot.spotTurbRate = s.GroundTurbOn ? s.SpotTurbRate : 0.0;
  e->walker.runningSpeed = s.RunningSpeed;
  e->walker.walkRequested = s.ExternalPilotView;
  e->input.useMouseInSpot = s.UseMouseInSpot;
  e->input.wheelZoomInCockpit = s.EnableWheelZoom;
  HandMotionSettingsToEngine(e, s);
  HandTrackerSettingsToEngine(e, s);
}

}  // namespace

void RunFrameUpdate() {
  ModuleState& m = Module();
  FrameClock& clock = m.clock;
  Settings& s = m.settings;
  const AircraftState& aircraft = m.aircraft;
  ViewEngine& engine = m.engine;

  float now = static_cast<float>(PlatformTimeMs());
  clock.frameDt = (now - clock.previousStamp) / 1000.0f;
  clock.previousStamp = now;
  if (clock.frameDt > 1.0f) clock.frameDt = 1.0f;
  // A wrap of the millisecond timer gives one negative step; the run time
  // only grows, so the start-up thresholds are not passed a second time.
  if (clock.frameDt > 0.0f) clock.runTime += clock.frameDt;

  if (s.InternalViewActive == 0) s.ExternalPilotView = 0;
  if (clock.runTime < kStartDelay) return;

  // The key capture dialog polls for itself: its buttons run no commands.
  if (!JoystickCaptureOpen()) {
    PollJoysticks();
    DispatchJoystickButtons(&engine, m.hostMainWindow);
  }

  for (HostVarSlot slot : kFrameRefreshOrder) RefreshHostVar(slot);
  DeriveAircraftState(&m.aircraft);

  if (aircraft.heightAboveGround > kWalkerMaxHeight) s.ExternalPilotView = 0;

  engine.input.commandCallback = CommandHandler;

  if (s.InternalViewActive != 0) {
    HandSettingsToEngine(&engine, s);
    StepViewEngine(&engine);
    // The host showed another record: the walk is over, also for the
    // footsteps and the menu.
    if (engine.walker.walkEndedByHost) {
      engine.walker.walkEndedByHost = 0;
      s.ExternalPilotView = 0;
    }
    if (clock.runTime > kSoundDelay) RunSoundStep();
  } else {
    // A walk does not outlive the internal view functions: its record
    // would stay the walker's, with neither menu item checked.
    EndWalkingPilot(&engine);
    SilenceLoopingSounds();
    // The tower camera needs GLOBAL.DLL from the first start, also while
    // the engine, which otherwise finds it, is not stepped.
    FindGlobalModule(&engine);
    // No step looks at the view now: a cockpit flag left from the last one
    // would put the fly-by camera down afresh in every frame.
    engine.inCockpit = 0;
  }

  UpdateTowerFields(&m.tower, engine.host.towerBlockAddress);

  if (!clock.approachSeeded) {
    clock.approachSeeded = 1;
    GeoPoint* point = ApproachPoint();
    point->latitude = aircraft.latitude;
    point->longitude = aircraft.longitude;
    point->altitude = aircraft.altitude;
  }

  int aboveTransition = aircraft.heightAboveGround > s.ApproachTransAlt;
  if (aboveTransition) RunApproachPlacement(m.features);

  if (s.FlyByActive != 0 || (s.ApproachActive != 0 && aboveTransition)) {
    // A wrap of the millisecond timer must not hold the camera for weeks.
    RunFlyByStep(m.features, clock.frameDt > 0.0f ? clock.frameDt : 0.0f);
  } else if (s.ApproachActive != 0) {
    ShowApproachPoint(m.features);
  }

  RunTrafficTrackStep(m.features);
  RunSceneryPadlockStep(m.features);
}
