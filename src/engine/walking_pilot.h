// The walking pilot: the user leaves the aircraft and walks in an external view.
#pragma once

struct ViewEngine;

// 1 when a view was active and stepped, 0 when no view is active.
int UpdateWalkingPilot(ViewEngine* engine);
