#include "features/fly_by.h"

#include "settings/settings.h"

// The countdown, the placement and the travelling camera arrive with the
// fly-by camera itself; until then the tower view stays where it is.
void ResetFlyBy() {}

void RunFlyByStep(const FeatureContext&, float) {}

void ToggleFlyBy(Settings* s) {
  ToggleFlag(&s->FlyByActive);
  if (s->FlyByActive) s->ApproachActive = 0;
}
