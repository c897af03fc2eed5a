#include "features/view_presets.h"

// Storing, recalling, saving and loading presets arrive with the presets
// themselves; there is no table to clear and no file to offer yet.
void ResetViewPresets() {}
int SaveViewPresetsWithDialog(const FeatureContext&) { return 0; }
int LoadViewPresetsWithDialog(const FeatureContext&) { return 0; }
