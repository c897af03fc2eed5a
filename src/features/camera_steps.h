// The camera features' steps and toggles that the frame update and the menu call.
#pragma once
#include "host/host_types.h"

struct Settings;

// Approach camera point, seeded once per load by the frame update.
extern GeoPoint g_approachPoint;
// Scenery padlock point.
extern GeoPoint g_lookAtPoint;

// Clears the feature state that lives beside the settings (start-up).
void ClearFeatureState();

void RunApproachPlacement();
void RunFlyByStep();
void RunTrafficTrackStep();
void RunSceneryPadlockStep();

// Exclusive toggles of the traffic track view and the scenery padlock.
void ToggleTrafficTrackView(Settings* s);
void ToggleTrafficLock(Settings* s);
void ToggleSceneryPadlock(Settings* s);
