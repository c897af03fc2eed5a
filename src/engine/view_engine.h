// The view engine's single state record and its per-frame entry point.
// Angles are in degrees and cockpit eye positions in the host's units (its
// integer / 256) unless a field says otherwise.
#pragma once
#include <cstdint>

#include "engine/head_tracker.h"
#include "engine/motion_effects.h"
#include "host/host_records.h"
#include "host/host_types.h"
#include "math/types.h"

struct KeyBinding;
struct KeyBindingTable;

// The module's named-command handler: two ignored integers and the binding
// whose command runs (its name is the record's first field).
typedef int (*CommandCallback)(int, int, const KeyBinding* binding);

// The host's kinds of view (HostView's viewType) that the engine handles.
enum {
  kViewTypePanel = 1,      // the 2D cockpit
  kViewTypeCockpit = 2,    // the virtual cockpit
  kViewTypeTower = 3,
  kViewTypeSpot = 4,
  kWalkerViewType = 1250,  // the walking pilot's own
};

// Where the host keeps what the engine reads and writes; found by
// RefreshHostModules, 0 until found.
struct EngineHostBinding {
  HostAddress viewManager;            // HostViewManager, re-read every frame
  HostAddress viewLayoutModeAddress;  // fixed address of the view layout mode
  HostAddress g3dBase;                // G3D.DLL
  HostAddress objectListAddress;      // G3D.DLL's scenery object list
  HostAddress viewMatrixAddress;      // G3D.DLL's view matrix
  HostAddress globalBase;             // GLOBAL.DLL
  HostAddress towerBlockAddress;      // GLOBAL.DLL's block with the tower view fields
  HostAddress walkerPositionAddress;  // GLOBAL.DLL's walker position (3 HostFixed64)
  HostAddress walkerOrientationAddress;  // GLOBAL.DLL's walker angles (3 HostAngle32)
  HostAddress moduleListHead;         // as last read; 0 when unreadable
};

// The virtual cockpit eye and head, each with the target and speed of the
// transition that moves it.
struct CockpitView {
  Vec3 eye;  // x right, y up, z forward
  Vec3 eyeTarget;
  Vec3 eyeRate;  // a step moves rate x 2 x frameDt
  Vec3 look;     // x pitch (down positive), y heading (right positive), z bank
  Vec3 lookTarget;
  Vec3 lookRate;
  Vec3 lookWritten;  // look as last written to the host
  // The effect offsets that were added to lookWritten in the matrix last
  // written (zero when the matrix was not written), so that a host change
  // is measured against what the host was actually shown.
  Vec3 lookOffsetWritten;
  // The added eye offsets (motion effects) in the eye last written, so that
  // the eye read back is the engine's own without them.
  Vec3 eyeOffsetWritten;
  double zoom;  // 1.0 = host zoom 64
  double zoomTarget;
  double zoomRate;
};

// Head latency, ground turbulence, buffeting and overspeed buffeting. Each
// offset moves toward its target at its speed and is added to the look.
struct HeadEffectState {
  Vec3 attitude;       // x pitch, y heading, z bank of the aircraft this frame
  Vec3 attitudePrev;   // the previous frame's
  Vec3 attitudeDelta;  // attitude - attitudePrev, not folded
  Vec3 latencyOffset;  // each within [-20, 20]
  Vec3 turbOffset;     // ground turbulence or buffeting
  Vec3 turbTarget;
  Vec3 turbRate;  // per second
  Vec3 overspeedOffset;
  Vec3 overspeedTarget;
  Vec3 overspeedStep;  // per second
  double turbTimer;       // s to the next turbulence or buffeting target
  double overspeedTimer;  // s to the next overspeed target
  double buffetLevel;     // 0..1 of the last draw
  // Rates handed over by the frame update from the settings (0 when off).
  double latencyRate;
  double groundTurbRate;
  double buffetTurbRate;
  double overspeedTurbRate;
  double overspeedReference;  // forward speed (m/s) when the overspeed indication came on; 0 while off
  double forwardSpeedNow;     // this frame's forward speed, m/s
};

// The spot view camera and its turbulence swings.
struct SpotView {
  Vec3 spotTurbStart;   // offset at the start of the swing
  Vec3 spotTurbOffset;  // x heading, y height, z unused
  Vec3 spotTurbTarget;  // offset at the end of the swing
  Vec3 spotTurbDelta;   // target - start
  double spotTurbDuration;  // s
  double spotTurbElapsed;   // s
  double spotTurbTimer;     // s to the next swing
  double spotTurbRate;      // handed over from the settings
  double spotLook[2];       // [0] pitch (elevation), [1] heading
  double spotZoom;          // host value / 64, within [0.25, 16] by the wheel
  double spotDistance;
};

// The walking pilot.
struct WalkerState {
  HostView savedView;  // the view when the walk started; restored at its end
  HostAddress walkView;  // the record the walk took over, the only one it writes
  // A walk's saved record whose own record was not shown when the walk
  // ended: it goes back the next time that address is active as the
  // walker's. pendingAddress 0: none.
  HostView pendingView;
  HostAddress pendingAddress;
  int walkRequested;   // copied from the settings every stepped frame
  int walkActive;      // 1 exactly while savedView holds a view to restore
  // The walk ended because the host made another record active; the frame
  // update clears the settings' flag and this.
  int walkEndedByHost;
  int keepWalkerPosition;  // a preset set the walker's place: the next walk keeps it
  int running;             // Shift was down at the last step
  Vec3 walkerPosition;     // latitude deg, longitude deg, altitude m
  Vec3 walkerBody;         // pitch, heading, bank (pitch and bank stay 0)
  double walkerHeadPitch;  // within [-60, 60]
  double eyeHeight;        // m above the feet, at least 1.7
  double walkerZoom;       // within [0.25, 16]
  double groundAltitude;   // m, under the aircraft when the walk started
  double bob;              // m
  double forwardSpeed;     // m/s, negative backward
  double sideSpeed;        // m/s, negative left
  double runningSpeed;     // m/s, from the settings; 0 means 5
};

// Movement commands held (the Pilot... commands of the input processing).
struct MovementRequests {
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
};

// What the input processing keeps in the engine.
struct EngineInput {
  KeyBindingTable* bindings;        // set once by start-up
  CommandCallback commandCallback;  // the module's handler, set every frame
  int mouseLook;
  int useMouseInSpot;      // copy of the setting
  int wheelZoomInCockpit;  // copy of the setting
  int lastCursorX;         // cursor at the last mouse-look step; both 0: none yet
  int lastCursorY;
};

struct ViewEngine {
  EngineHostBinding host;

  double lastTime;  // s of the system timer at the previous step
  double frameDt;   // s between the last two steps, not clamped
  HostView viewCopy;  // the active view's record, edited and written back whole
  HostAddress viewCopyAddress;  // the record viewCopy was taken from
  int inCockpit;      // the active view is a 2D or virtual cockpit this frame
  int viewType;       // of the active view at the last eyepoint update

  CockpitView cockpit;
  HeadEffectState effects;
  SpotView spot;
  WalkerState walker;
  MovementRequests move;
  EngineInput input;
  // Beyond the host's own effects; off unless the user switches them on.
  MotionState motion;
  // A tracked head, off unless the user switches it on; the settings are
  // handed over by the frame update before every step.
  HeadTrackerSettings trackerSettings;
  HeadTrackerState tracker;
};

// Per-frame entry while the internal view functions are on; returns 1.
int StepViewEngine(ViewEngine* engine);
// Makes the active host view a virtual cockpit view; 1 when a view was found.
int SelectCockpitView(ViewEngine* engine);
