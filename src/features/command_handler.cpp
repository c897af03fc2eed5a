#include "features/command_handler.h"

#include <cstring>

#include "engine/head_tracker.h"
#include "engine/view_engine.h"
#include "features/approach_view.h"
#include "features/feature_context.h"
#include "features/feature_toggles.h"
#include "features/fly_by.h"
#include "features/ground_pick.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "features/view_presets.h"
#include "host/platform_dialogs.h"
#include "host/platform_window.h"
#include "settings/settings.h"

namespace {

// A copy of the module's context, kept because the input processing calls
// the handler back through a plain function pointer that carries none, and
// the input layer cannot reach the module state above it.
FeatureContext g_context;

typedef int (*FeatureCommandAction)(const FeatureContext& c, const char* text);

struct FeatureCommand {
  const char* name;
  FeatureCommandAction run;
};

// Where the slot digit stands in the text of the two preset commands.
const int kStoreDigitPosition = 14;   // after "SetCockpitView"
const int kRecallDigitPosition = 11;  // after "CockpitView"

int FlyBy(const FeatureContext& c, const char*) {
  ToggleFlyBy(c.settings);
  return 1;
}
int HeadLatency(const FeatureContext& c, const char*) {
  ToggleFlag(&c.settings->ViewTurbOn);
  return 1;
}
int GroundTurbulence(const FeatureContext& c, const char*) {
  ToggleFlag(&c.settings->GroundTurbOn);
  return 1;
}
int Buffeting(const FeatureContext& c, const char*) {
  ToggleFlag(&c.settings->BuffetTurbOn);
  return 1;
}
int InternalView(const FeatureContext& c, const char*) {
  ToggleInternalView(c.settings);
  return 1;
}
int ExternalView(const FeatureContext& c, const char*) {
  ToggleExternalView(c.settings, c.engine);
  return 1;
}
int ApproachView(const FeatureContext& c, const char*) {
  ToggleApproachView(c.settings);
  return 1;
}
int WheelZoom(const FeatureContext& c, const char*) {
  ToggleWheelZoom(c.settings);
  return 1;
}
int MouseInSpot(const FeatureContext& c, const char*) {
  ToggleUseMouseInSpot(c.settings);
  return 1;
}

// The dialogs run modal; the binding is not held active afterwards.
int Setup(const FeatureContext& c, const char*) {
  PlatformShowSetupDialog(KnownWindow(c.mainWindow));
  return 0;
}
int LoadPreset(const FeatureContext& c, const char*) {
  LoadViewPresetsWithDialog(c);
  return 0;
}

int StoreView(const FeatureContext& c, const char* text) {
  return StoreViewPreset(c, PresetSlotFromText(text, kStoreDigitPosition));
}
int RecallView(const FeatureContext& c, const char* text) {
  return RecallViewPreset(c, PresetSlotFromText(text, kRecallDigitPosition));
}

int TrafficView(const FeatureContext& c, const char*) {
  ToggleTrafficTrackView(c.settings);
  return 1;
}
int TrafficLock(const FeatureContext& c, const char*) {
  ToggleTrafficLock(c.settings);
  return 1;
}
int LookAtView(const FeatureContext& c, const char*) {
  ToggleSceneryPadlock(c.settings);
  return 1;
}
int PickLookAtPoint(const FeatureContext& c, const char*) {
  GroundPick(c, SceneryPadlockPoint());
  return 1;
}
int PickApproachPoint(const FeatureContext& c, const char*) {
  GeoPoint* point = ApproachPoint();
  if (GroundPick(c, point)) point->altitude += c.settings->ApproachViewY;
  return 1;
}
int Next(const FeatureContext&, const char*) {
  NextTraffic();
  return 1;
}
int Nearest(const FeatureContext&, const char*) {
  NearestTraffic();
  return 1;
}
int MotionEffects(const FeatureContext& c, const char*) {
  ToggleFlag(&c.settings->MotionEffectsOn);
  return 1;
}
int CentreTracker(const FeatureContext& c, const char*) {
  if (c.engine) CentreHeadTracker(&c.engine->tracker);
  return 1;
}
int HeadTracker(const FeatureContext& c, const char*) {
  ToggleFlag(&c.settings->HeadTrackerOn);
  return 1;
}
// Each run changes between held and live: bound with the double action, the
// view holds while the key is down.
int HoldTracker(const FeatureContext& c, const char*) {
  if (c.engine) HoldHeadTracker(&c.engine->tracker, !c.engine->tracker.hold);
  return 1;
}

// Matched by substring, first match wins: "SetCockpitView" must come before
// "CockpitView", which every one of its texts contains.
const FeatureCommand kFeatureCommands[] = {
    {"ToggleFlyBy", FlyBy},
    {"ToggleHeadLatency", HeadLatency},
    {"ToggleGroundTurbulence", GroundTurbulence},
    {"ToggleBuffeting", Buffeting},
    {"ToggleInternalView", InternalView},
    {"ToggleExternalView", ExternalView},
    {"ToggleApproachView", ApproachView},
    {"ToggleWheelZoom", WheelZoom},
    {"ToggleUseMouseInSpot", MouseInSpot},
    {"Setup", Setup},
    {"LoadPreset", LoadPreset},
    {"SetCockpitView", StoreView},
    {"CockpitView", RecallView},
    {"ToggleTrafficView", TrafficView},
    {"ToggleTrafficLock", TrafficLock},
    {"ToggleLookAtView", LookAtView},
    {"SetLookAtView", PickLookAtPoint},
    {"SetApproachPosition", PickApproachPoint},
    {"NextTraffic", Next},
    {"NearestTraffic", Nearest},
    {"ToggleMotionEffects", MotionEffects},
    {"CenterHeadTracker", CentreTracker},
    {"ToggleHeadTracker", HeadTracker},
    {"HoldHeadTracker", HoldTracker},
};

}  // namespace

void BindCommandHandler(const FeatureContext& c) { g_context = c; }

int CommandHandler(int, int, const KeyBinding* binding) {
  // The binding record starts with its command name.
  const char* text = reinterpret_cast<const char*>(binding);
  if (text == nullptr || g_context.settings == nullptr) return 0;
  for (const FeatureCommand& command : kFeatureCommands) {
    if (std::strstr(text, command.name) != nullptr) return command.run(g_context, text);
  }
  return 0;
}
