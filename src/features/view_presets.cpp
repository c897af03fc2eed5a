#include "features/view_presets.h"

// Storing, recalling, saving and loading presets arrive with the presets
// themselves; there is no table to clear yet.
void ResetViewPresets() {}
