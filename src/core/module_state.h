// Everything the module keeps for its lifetime, in one record with one reset.
// Each feature keeps its own small state in its own file; the reset clears
// those too, so start-up, tests and benchmarks all begin from the same place.
#pragma once
#include "core/frame_update.h"
#include "engine/tower_position.h"
#include "engine/view_engine.h"
#include "features/feature_context.h"
#include "host/aircraft_state.h"
#include "host/host_paths.h"
#include "host/platform_window.h"
#include "settings/settings.h"

struct ModuleState {
  // Found at start-up.
  char hostRootDir[kHostPathSize];  // the simulator's folder; empty when unknown
  WindowHandle hostMainWindow;      // class FS98MAIN, or 0 when none was found

  // The user's settings (defaults until loaded).
  Settings settings;

  // The frame update's clock and what it derives each frame.
  FrameClock clock;
  AircraftState aircraft;
  TowerPositionFields tower;  // 0 until GLOBAL.DLL is found

  // The view engine's single record.
  ViewEngine engine;

  // The camera features' view of the records above.
  FeatureContext features;
};

ModuleState& Module();

// Zeroes the record, sets the default settings, clears every feature's state,
// the host variables, the traffic interface, and puts the random sequence at
// its load state.
void ResetModuleState();
