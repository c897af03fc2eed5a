// The view engine's single state record and its per-frame entry point.
#pragma once
#include <cstdint>
#include "host/host_records.h"
#include "host/host_types.h"

struct KeyBinding;
struct KeyBindingTable;

// The module's named-command handler: two ignored integers and the binding
// whose command runs (its name is the record's first field).
typedef int (*CommandCallback)(int, int, const KeyBinding* binding);

enum {
  kViewTypeCockpit = 2,
  kViewTypeSpot = 4,
  kWalkerViewType = 1250,
};

struct ViewEngine {
  // Host binding, filled by RefreshHostModules.
  HostAddress viewManager;
  HostAddress viewLayoutModeAddress;
  HostAddress g3dBase;
  HostAddress objectListAddress;
  HostAddress viewMatrixAddress;
  HostAddress globalBase;
  HostAddress towerBlockAddress;
  HostAddress walkerPositionAddress;
  HostAddress walkerOrientationAddress;
  HostAddress moduleListHead;

  KeyBindingTable* bindings;
  CommandCallback commandCallback;

  double lastTime;
  double frameDt;  // not clamped

  HostView viewCopy;

  Vec3 eye;
  Vec3 eyeTarget;
  Vec3 eyeRate;
  Vec3 look;  // x pitch (down positive), y heading (right positive), z bank
  Vec3 lookTarget;
  Vec3 lookRate;
  Vec3 lookWritten;
  // The effect offsets that were added to lookWritten in the matrix last
  // written (zero when the matrix was not written), so that a host change
  // is measured against what the host was actually shown.
  Vec3 lookOffsetWritten;
  Vec3 attitude;  // x pitch, y heading, z bank of the aircraft
  Vec3 attitudePrev;
  Vec3 attitudeDelta;
  Vec3 latencyOffset;
  Vec3 turbOffset;
  Vec3 turbTarget;
  Vec3 turbRate;
  Vec3 overspeedOffset;
  Vec3 overspeedTarget;
  Vec3 overspeedStep;
  Vec3 spotTurbStart;
  Vec3 spotTurbOffset;  // x heading, y height, z unused
  Vec3 spotTurbTarget;
  Vec3 spotTurbDelta;
  double spotTurbDuration;
  double spotTurbElapsed;

  double zoom;
  double zoomTarget;
  double zoomRate;
  double turbTimer;
  double spotTurbTimer;
  double overspeedTimer;
  double buffetLevel;
  double spotLook[2];  // [0] pitch (elevation), [1] heading
  double spotZoom;
  double spotDistance;

  HostView savedView;
  int walkRequested;
  int walkActive;
  int keepWalkerPosition;
  int running;
  Vec3 walkerPosition;  // latitude deg, longitude deg, altitude m
  Vec3 walkerBody;      // pitch, heading, bank
  double walkerHeadPitch;
  double eyeHeight;
  double walkerZoom;
  double groundAltitude;
  double bob;
  double forwardSpeed;
  double sideSpeed;
  double runningSpeed;

  int moveForward;
  int moveBackward;
  int stepRight;
  int stepLeft;
  int headUp;
  int headDown;
  int headRight;
  int headLeft;
  int moveUp;
  int moveDown;
  int crouch;

  double latencyRate;
  double groundTurbRate;
  double buffetTurbRate;
  double spotTurbRate;
  double overspeedTurbRate;
  double overspeedReference;
  double forwardSpeedNow;

  int mouseLook;
  int useMouseInSpot;
  int wheelZoomInCockpit;
  int lastCursorX;
  int lastCursorY;
  int inCockpit;
  int viewType;
};

// Per-frame entry while the internal view functions are on; returns 1.
int StepViewEngine(ViewEngine* engine);
// Makes the active host view a virtual cockpit view; 1 when a view was found.
int SelectCockpitView(ViewEngine* engine);

// The module's one engine record, zeroed at start-up.
extern ViewEngine g_viewEngine;
