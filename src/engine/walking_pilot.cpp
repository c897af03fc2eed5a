#include "engine/walking_pilot.h"

#include "engine/view_engine.h"

// Not walking yet: the engine leaves every view but the cockpit alone.
int UpdateWalkingPilot(ViewEngine* engine) {
  (void)engine;
  return 0;
}
