// The commands a user can assign, and the names the engine runs itself.
#pragma once
#include <cstdint>

enum {
  // The 50 rows first, then the added ones; without the zero row.
  kBaseCommandRows = 50,
  kCommandRows = 54,
  kCommandNameSize = 32,
  kCommandDescriptionSize = 64,
  kEngineCommandCount = 15,
};

struct CommandTableEntry {
  char name[kCommandNameSize];  // stored in bindings and the key file
  int32_t id;                   // never 0; the zero row ends the table
  char description[kCommandDescriptionSize];
};

// ToggleMouseLook and the Pilot... rows are engine commands; the command
// handler carries out the others.
inline constexpr CommandTableEntry CommandTable[kCommandRows + 1] = {
    {"ToggleMouseLook", 10, "Toggle mouse panning"},
    {"ToggleFlyBy", 11, "Toggle Fly-by"},
    {"ToggleApproachView", 12, "Toggle approach view"},
    {"ToggleHeadLatency", 13, "Toggle head latency"},
    {"ToggleGroundTurbulence", 14, "Toggle ground turbulence"},
    {"ToggleBuffeting", 15, "Toggle buffeting"},
    {"ToggleInternalView", 16, "Toggle internal view functions"},
    {"ToggleExternalView", 17, "Toggle external view"},
    {"ToggleWheelZoom", 18, "Toggle wheel zoom"},
    {"ToggleUseMouseInSpot", 19, "Toggle mouse usage in spot view"},
    {"ToggleTrafficView", 20, "Toggle traffic view"},
    {"ToggleTrafficLock", 21, "Lock/unlock current traffic"},
    {"ToggleLookAtView", 22, "Toggle scenery padlock view"},
    {"Setup", 23, "Show setup dialog box"},
    {"LoadPreset", 24, "Load cockpit view preset file"},
    {"NearestTraffic", 25, "Track nearest traffic"},
    {"NextTraffic", 26, "Track next traffic"},
    {"SetLookAtView", 27, "Set scenery padlock point"},
    {"SetApproachPosition", 28, "Set approach view point"},
    {"PilotForward", 30, "Walk forward"},
    {"PilotBackward", 31, "Walk backward"},
    {"PilotStepRight", 32, "Step right"},
    {"PilotStepLeft", 33, "Step left"},
    {"PilotHeadRight", 34, "Turn head right"},
    {"PilotHeadLeft", 35, "Turn head left"},
    {"PilotHeadUp", 36, "Look up"},
    {"PilotHeadDown", 37, "Look down"},
    {"PilotCrouch", 38, "Crouch"},
    {"PilotUp", 39, "Move eyepoint up"},
    {"PilotDown", 40, "Move eyepoint down"},
    {"SetCockpitView0", 50, "Define cockpit view 0"},
    {"SetCockpitView1", 51, "Define cockpit view 1"},
    {"SetCockpitView2", 52, "Define cockpit view 2"},
    {"SetCockpitView3", 53, "Define cockpit view 3"},
    {"SetCockpitView4", 54, "Define cockpit view 4"},
    {"SetCockpitView5", 55, "Define cockpit view 5"},
    {"SetCockpitView6", 56, "Define cockpit view 6"},
    {"SetCockpitView7", 57, "Define cockpit view 7"},
    {"SetCockpitView8", 58, "Define cockpit view 8"},
    {"SetCockpitView9", 59, "Define cockpit view 9"},
    {"CockpitView0", 60, "Go to  cockpit view 0"},
    {"CockpitView1", 61, "Go to  cockpit view 1"},
    {"CockpitView2", 62, "Go to  cockpit view 2"},
    {"CockpitView3", 63, "Go to  cockpit view 3"},
    {"CockpitView4", 64, "Go to  cockpit view 4"},
    {"CockpitView5", 65, "Go to  cockpit view 5"},
    {"CockpitView6", 66, "Go to  cockpit view 6"},
    {"CockpitView7", 67, "Go to  cockpit view 7"},
    {"CockpitView8", 68, "Go to  cockpit view 8"},
    {"CockpitView9", 69, "Go to  cockpit view 9"},
    // Added after the 50. A name must neither contain an earlier one nor be
    // contained in one: the command handler matches by substring.
    {"ToggleMotionEffects", 70, "Toggle motion effects"},
    {"CenterHeadTracker", 71, "Recenter head tracker"},
    {"ToggleHeadTracker", 72, "Toggle head tracking"},
    {"HoldHeadTracker", 73, "Hold head tracker view"},
    {"", 0, ""},
};

// Names the view engine's input processing recognises itself, compared
// exactly. ButtonClickLeft, ButtonClickRight and TogglePilot are reachable
// only through the key file; the two clicks carry out nothing.
inline constexpr const char* EngineCommandNames[kEngineCommandCount] = {
    "ButtonClickLeft", "ButtonClickRight", "ToggleMouseLook", "TogglePilot",   "PilotForward",
    "PilotBackward",   "PilotStepRight",   "PilotStepLeft",   "PilotHeadRight", "PilotHeadLeft",
    "PilotHeadUp",     "PilotHeadDown",    "PilotCrouch",     "PilotUp",        "PilotDown",
};

// Description of the first row whose name equals name exactly, or null.
const char* FindCommandDescription(const char* name);
