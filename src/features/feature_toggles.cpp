/*
 * Flips settings flags; the external view and sound switches then also act on the view engine or
 * the effect sounds, according to the flag's new value.
 */
#include "features/feature_toggles.h"

#include "engine/view_engine.h"
#include "settings/settings.h"
#include "sound/effect_sound_set.h"

void ToggleInternalView(Settings* s) { ToggleFlag(&s->InternalViewActive); }

void ToggleExternalView(Settings* s, ViewEngine* engine) {
  ToggleFlag(&s->ExternalPilotView);
  // Switching off leaves InternalViewActive and the selected view as they are.
  if (s->ExternalPilotView) {
    s->InternalViewActive = 1;
    SelectCockpitView(engine);
  }
}

void ToggleWheelZoom(Settings* s) { ToggleFlag(&s->EnableWheelZoom); }

void ToggleUseMouseInSpot(Settings* s) { ToggleFlag(&s->UseMouseInSpot); }

void ToggleSound(Settings* s) {
  ToggleFlag(&s->SoundOn);
  SwitchEffectSounds(s->SoundOn);
}
