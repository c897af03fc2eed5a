// The on/off switches that the menu and the named commands share.
#pragma once

struct Settings;
struct ViewEngine;

void ToggleInternalView(Settings* s);
// Switching the walking pilot on turns the internal view functions on and
// makes the active view the cockpit, so that the walk starts from there.
void ToggleExternalView(Settings* s, ViewEngine* engine);
void ToggleWheelZoom(Settings* s);
void ToggleUseMouseInSpot(Settings* s);
// The effect sounds follow the switch at once.
void ToggleSound(Settings* s);
