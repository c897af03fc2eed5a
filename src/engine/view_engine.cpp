#include "engine/view_engine.h"

#include <cstddef>
#include <cstdint>

#include "engine/eyepoint.h"
#include "engine/head_offsets.h"
#include "engine/host_access.h"
#include "engine/walking_pilot.h"
#include "host/platform_clock.h"
#include "host/platform_host.h"

int StepViewEngine(ViewEngine* engine) {
  RefreshHostModules(engine);
  // frameDt stays unclamped: after a pause time-driven state moves by the
  // whole pause; the users of frameDt guard against a clock that went back.
  const double now = PlatformTimeMs() / 1000.0;
  engine->frameDt = now - engine->lastTime;
  engine->lastTime = now;
  engine->inCockpit = 0;
  // Once per frame: the eyepoint also updates on mouse moves and transitions.
  StepHeadOffsetSources(engine);
  UpdateEyepoint(engine, 1);
  UpdateWalkingPilot(engine);
  return 1;
}

int SelectCockpitView(ViewEngine* engine) {
  const HostAddress view = FindActiveView(engine);
  if (view == 0) return 0;
  const int32_t type = kViewTypeCockpit;
  HostWrite(view + offsetof(HostView, viewType), &type, sizeof type);
  return 1;
}
