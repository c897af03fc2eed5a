// The ten cockpit view presets and the preset files.
#pragma once

struct FeatureContext;

// Clears the preset table (the module's reset).
void ResetViewPresets();
// The menu's and the commands' file operations: a file dialog owned by the
// host's window, then the file is written or read. 1 when a file was chosen.
int SaveViewPresetsWithDialog(const FeatureContext& c);
int LoadViewPresetsWithDialog(const FeatureContext& c);
