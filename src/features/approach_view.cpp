#include "features/approach_view.h"

#include <cstring>

#include "engine/tower_position.h"
#include "features/feature_context.h"
#include "settings/settings.h"

static GeoPoint g_approachPoint;

void ResetApproachView() { std::memset(&g_approachPoint, 0, sizeof g_approachPoint); }

GeoPoint* ApproachPoint() { return &g_approachPoint; }

// The automatic placement arrives with the approach view itself.
void RunApproachPlacement(const FeatureContext&) {}

void ShowApproachPoint(const FeatureContext& c) { SetTowerPosition(*c.tower, g_approachPoint); }

void ToggleApproachView(Settings* s) {
  ToggleFlag(&s->ApproachActive);
  if (s->ApproachActive) s->FlyByActive = 0;
}
