// When the effect sounds start and stop.
#pragma once

// Runs after each engine step while the internal view functions are on.
void RunSoundStep();
// Stops the looping sounds while the internal view functions are off.
void SilenceLoopingSounds();
