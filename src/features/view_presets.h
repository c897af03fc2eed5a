// The ten cockpit view presets and the preset files.
#pragma once
#include <cstdio>

#include "math/types.h"

struct FeatureContext;

// One stored view: kind 0 a cockpit view (eye position, head orientation,
// zoom), kind 1 the walking pilot (latitude and longitude in degrees and
// altitude in metres, body orientation, zoom). Other kinds can come from a
// file but are never recalled.
struct ViewPreset {
  int kind;
  Vec3 position;
  Vec3 direction;  // pitch, heading, bank
  double zoom;
};

enum { kViewPresetCount = 10, kPresetDirSize = 260 };

// Clears the preset table and forgets the folder last chosen (the module's reset).
void ResetViewPresets();
// Slot n, or null outside 0..9.
ViewPreset* ViewPresetSlot(int n);

// The slot digit of a command text: the character at position minus '0',
// clamped to 0..9 (a missing digit is slot 0). The text must be longer
// than position characters or end there.
int PresetSlotFromText(const char* text, int position);
// Store and recall: 0 while the internal view functions are off (nothing
// changes), else 1. Recalling an empty slot changes nothing.
int StoreViewPreset(const FeatureContext& c, int slot);
int RecallViewPreset(const FeatureContext& c, int slot);

// The preset file: ten lines "View.n=kind,p1,p2,p3,d1,d2,d3,zoom" in text
// mode. Writing returns 0 when the file cannot be created or written; the
// old file is replaced only by a complete new one, written to a temporary
// beside it that is made anew under a name no longer than the file's own;
// when no such temporary can be made, nothing is written.
// Reading returns 0 when the file cannot be opened (the slots stay as they
// were); lines it cannot use are ignored, a slot outside 0..9 ends reading.
int WriteViewPresetFile(const char* path);
int ReadViewPresetFile(const char* path);
void ReadViewPresetStream(FILE* file);

// The folder the file dialogs open in: the simulator's folder until a file
// is chosen, then that file's folder.
const char* PresetDir(const FeatureContext& c);
// The menu's and the commands' file operations: a file dialog owned by the
// host's window, then the file is written or read. 1 when a file was chosen.
int SaveViewPresetsWithDialog(const FeatureContext& c);
int LoadViewPresetsWithDialog(const FeatureContext& c);
