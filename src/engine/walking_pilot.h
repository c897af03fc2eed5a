// The walking pilot: the user leaves the aircraft and walks in an external view.
#pragma once

struct ViewEngine;

// 1 when a view was active and stepped, 0 when no view is active.
int UpdateWalkingPilot(ViewEngine* engine);
// Ends a walk while the engine is not stepped (the internal view functions
// went off): its saved record goes back as at any end. 1 when a walk ended.
int EndWalkingPilot(ViewEngine* engine);
