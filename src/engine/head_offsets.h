// What is added on top of the engine's own eye and look in the virtual
// cockpit: the motion effects and the tracked head. The eyepoint adds the sum when it writes
// the view and takes it off again when it reads the host's view back, so
// the engine's own eye and look never carry any of it.
#pragma once

#include "math/types.h"

struct ViewEngine;

struct AddedHeadOffsets {
  Vec3 eye;   // eye units (m): x right, y up, z forward
  Vec3 look;  // degrees: pitch (down positive), heading (right positive), bank
};

// Steps the sources once per engine step, before the eyepoint update.
void StepHeadOffsetSources(ViewEngine* engine);
// The sum for a view of this type; 0 when nothing is added (every source
// off), in which case the eyepoint writes exactly what it would without them.
int SumAddedHeadOffsets(const ViewEngine* engine, int viewType, AddedHeadOffsets* out);
// The pilot moved the view (mouse look, a Pilot command, a preset, the
// wheel, the host's own view keys): the sources that give way do.
void NotePilotMovedView(ViewEngine* engine);
