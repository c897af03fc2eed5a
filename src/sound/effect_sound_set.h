// The set of effect sounds.
#pragma once

// Makes every sound audible or silent; looping slots keep their marks.
void SwitchEffectSounds(int on);
