// The traffic track view: the pilot's head follows the nearest or a chosen
// AI aircraft.
#pragma once

struct FeatureContext;
struct Settings;

// Clears the track index and the locked name (the module's reset).
void ResetTrafficTrack();
void RunTrafficTrackStep(const FeatureContext& c);
// On and off; switching it on turns the scenery padlock off, off forgets
// the tracked aircraft.
void ToggleTrafficTrackView(Settings* s);
// Locks onto the tracked aircraft by name, or releases it.
void ToggleTrafficLock(Settings* s);
// Forgets the tracked aircraft and its lock.
void StopTrafficTrack(Settings* s);
