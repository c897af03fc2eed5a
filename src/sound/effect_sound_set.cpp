#include "sound/effect_sound_set.h"

// The sound set arrives with the sound device; nothing plays yet.
void SwitchEffectSounds(int) {}
