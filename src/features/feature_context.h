// What the camera features reach of the module: its settings, this frame's
// aircraft, the view engine, the tower view camera and the host's window.
// The records live as long as the module, so the context is built once.
#pragma once
#include "host/platform_window.h"

struct AircraftState;
struct Settings;
struct TowerPositionFields;
struct ViewEngine;

struct FeatureContext {
  Settings* settings;
  const AircraftState* aircraft;
  ViewEngine* engine;
  const TowerPositionFields* tower;
  const WindowHandle* mainWindow;  // 0 while the host's window is unknown
  const char* hostRootDir;         // the simulator's folder; empty when unknown
};
