// The ten cockpit view presets and the preset files.
#pragma once

// Clears the preset table (the module's reset).
void ResetViewPresets();
