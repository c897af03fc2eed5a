#include "core/sound_triggers.h"

// The sounds arrive with the sound set; until then there is nothing to play.
void RunSoundStep() {}
void SilenceLoopingSounds() {}
