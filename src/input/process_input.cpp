#include "input/process_input.h"

#include <cstddef>
#include <cstring>

#include "engine/eyepoint.h"
#include "engine/head_offsets.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/platform_window.h"
#include "host/window_messages.h"
#include "settings/settings.h"

namespace {

const double kLookDegreesPerPixel = 0.15;
const double kSpotDegreesPerPixel = 0.3;
const double kWheelZoomPerNotch = 0.2;
const double kWheelNotch = 120.0;
const double kZoomMin = 0.25;
const double kZoomMax = 16.0;
const int kClassNameSize = 129;  // class names of at most 128 characters

// The active view's type; 0 when there is no active view.
int ActiveViewType(const ViewEngine* e, int32_t* type) {
  HostAddress view = FindActiveView(e);
  if (view == 0) return 0;
  *type = HostReadI32(view + offsetof(HostView, viewType));
  return 1;
}

int IsLookView(int32_t type) { return type == kViewTypeCockpit || type == kViewTypeSpot || type == kWalkerViewType; }

int WindowClassIs(WindowHandle window, const char* a, const char* b) {
  char name[kClassNameSize];
  if (!PlatformWindowClass(window, name, sizeof name)) return 0;
  return std::strcmp(name, a) == 0 || (b && std::strcmp(name, b) == 0);
}

// The look speed falls as the user zooms in. A zoom not yet known (0 before
// the host's view was first read) counts as 1, so no look becomes infinite.
double LookScale(const ViewEngine* e) { return e->cockpit.zoom > 0.0 ? 1.0 / e->cockpit.zoom : 1.0; }

void ZoomByNotches(double* zoom, double notches) {
  *zoom += *zoom * kWheelZoomPerNotch * notches;
  if (*zoom < kZoomMin) *zoom = kZoomMin;
  if (*zoom > kZoomMax) *zoom = kZoomMax;
}

// No cockpit transition runs after the user moved the view himself.
void SettleCockpitTargets(ViewEngine* e) {
  e->cockpit.eyeTarget = e->cockpit.eye;
  e->cockpit.lookTarget = e->cockpit.look;
  e->cockpit.zoomTarget = e->cockpit.zoom;
}

struct MovementCommand {
  const char* name;
  int MovementRequests::*flag;
};

const MovementCommand kMovementCommands[] = {
    {"PilotForward", &MovementRequests::moveForward},  {"PilotBackward", &MovementRequests::moveBackward},
    {"PilotStepRight", &MovementRequests::stepRight},  {"PilotStepLeft", &MovementRequests::stepLeft},
    {"PilotHeadRight", &MovementRequests::headRight},  {"PilotHeadLeft", &MovementRequests::headLeft},
    {"PilotHeadUp", &MovementRequests::headUp},        {"PilotHeadDown", &MovementRequests::headDown},
    {"PilotCrouch", &MovementRequests::crouch},        {"PilotUp", &MovementRequests::moveUp},
    {"PilotDown", &MovementRequests::moveDown},
};

int CurrentModifiers() {
  int modifiers = 0;
  if (PlatformShiftDown()) modifiers |= ModShift;
  if (PlatformControlDown()) modifiers |= ModControl;
  if (PlatformAltDown()) modifiers |= ModAlt;
  return modifiers;
}

}  // namespace

int RunEngineCommand(ViewEngine* e, const KeyBinding* binding, WindowHandle, unsigned, uintptr_t, intptr_t) {
  int32_t type = 0;
  if (!ActiveViewType(e, &type) || !IsLookView(type)) return 0;
  const char* name = binding->name;
  if (std::strcmp(name, "ToggleMouseLook") == 0) {
    if (e->input.mouseLook == 1) {
      e->input.mouseLook = 0;
      e->input.lastCursorX = 0;
      e->input.lastCursorY = 0;
    } else {
      e->input.mouseLook = 1;
    }
    return 1;
  }
  if (std::strcmp(name, "TogglePilot") == 0) {
    ToggleFlag(&e->walker.walkRequested);
    return 1;
  }
  for (const MovementCommand& c : kMovementCommands) {
    if (std::strcmp(name, c.name) == 0) {
      ToggleFlag(&(e->move.*c.flag));
      return 1;
    }
  }
  // ButtonClickLeft, ButtonClickRight and any other name: nothing of the engine's.
  return 0;
}

int RunBindingCommand(ViewEngine* e, KeyBinding* binding, WindowHandle window, unsigned message, uintptr_t wParam,
                      intptr_t lParam) {
  int result = RunEngineCommand(e, binding, window, message, wParam, lParam);
  if (result == 0 && e->input.commandCallback) result = e->input.commandCallback(0, 0, binding);
  return result;
}

int DispatchBindings(ViewEngine* e, KeyBindingTable* table, WindowHandle window, unsigned message, uintptr_t wParam,
                     intptr_t lParam, InputCode code, int modifiers, int pressed) {
  if (!table) return 0;
  int result = 0;
  // The count is read again after each command: a command may open the key
  // assignment dialog, which edits the table.
  for (int i = 0; i < table->count && i < table->capacity && i < kKeyBindingCapacity; ++i) {
    KeyBinding& b = table->items[i];
    if (b.code != code || b.modifiers != modifiers) continue;
    if (pressed) {
      if (b.repeatArmed == 1) b.active = 0;
      if (b.active == 1) {
        result = 1;
        continue;
      }
      int ran = RunBindingCommand(e, &b, window, message, wParam, lParam);
      if (ran) {
        b.active = 1;
        if (b.doubleAction == 0) b.repeatArmed = 1;
        result = 1;
      }
    } else if (b.active == 1) {
      if (b.doubleAction == 1) RunBindingCommand(e, &b, window, message, wParam, lParam);
      b.active = 0;
      b.repeatArmed = 0;
      result = 1;
    }
  }
  return result;
}

int HandleMouseMove(ViewEngine* e, WindowHandle, uintptr_t, intptr_t) {
  int32_t type = 0;
  if (!ActiveViewType(e, &type) || !IsLookView(type)) return 0;
  if (e->input.mouseLook == 0) return 0;
  int x = 0;
  int y = 0;
  if (!PlatformCursorPos(&x, &y)) return 0;
  if (e->input.lastCursorX != 0 || e->input.lastCursorY != 0) {
    double dx = x - e->input.lastCursorX;
    double dy = y - e->input.lastCursorY;
    if (e->walker.walkRequested == 1) {
      e->walker.walkerBody.y += kLookDegreesPerPixel * dx * LookScale(e);
      e->walker.walkerHeadPitch += kLookDegreesPerPixel * dy * LookScale(e);
    } else if (type == kViewTypeCockpit) {
      e->cockpit.look.y += kLookDegreesPerPixel * dx * LookScale(e);
      e->cockpit.look.x += kLookDegreesPerPixel * dy * LookScale(e);
      SettleCockpitTargets(e);
    } else if (type == kViewTypeSpot && e->input.useMouseInSpot == 1) {
      e->spot.spotLook[1] += kSpotDegreesPerPixel * dx;
      e->spot.spotLook[0] -= kSpotDegreesPerPixel * dy;
    }
    UpdateEyepoint(e, 0);
  }
  e->input.lastCursorX = x;
  e->input.lastCursorY = y;
  return 1;
}

int HandleMouseWheel(ViewEngine* e, WindowHandle, uintptr_t wParam, intptr_t) {
  int32_t type = 0;
  if (!ActiveViewType(e, &type)) return 0;
  double notches = static_cast<int16_t>(static_cast<uint16_t>((wParam >> 16) & 0xFFFFu)) / kWheelNotch;
  if (type == kViewTypeCockpit && e->input.wheelZoomInCockpit == 1) {
    ZoomByNotches(&e->cockpit.zoom, notches);
    SettleCockpitTargets(e);
    UpdateEyepoint(e, 0);
  } else if (type == kViewTypeSpot && e->input.useMouseInSpot == 1) {
    ZoomByNotches(&e->spot.spotZoom, notches);
    UpdateEyepoint(e, 0);
  } else if (type == kWalkerViewType && e->walker.walkRequested == 1) {
    ZoomByNotches(&e->walker.walkerZoom, notches);
  }
  // Whatever the view, the host does not see the wheel while one is active.
  return 1;
}

int ProcessInput(ViewEngine* e, WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (!e) return 0;
  InputCode code = 0;
  int pressed = 0;
  // Mouse messages count only over the view window; keys and joystick
  // buttons over the main window too.
  if (IsMouseMessage(message)) {
    if (!WindowClassIs(window, "FS98CHILD", nullptr)) return 0;
  } else if (message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgJoyButtonDown ||
             message == kMsgJoyButtonUp) {
    if (!WindowClassIs(window, "FS98MAIN", "FS98CHILD")) return 0;
  } else {
    return 0;
  }
  switch (message) {
    case kMsgMouseMove: return HandleMouseMove(e, window, wParam, lParam);
    case kMsgMouseWheel: return HandleMouseWheel(e, window, wParam, lParam);
    case kMsgLButtonDown: code = kMouseButtonLeft, pressed = 1; break;
    case kMsgLButtonUp: code = kMouseButtonLeft; break;
    case kMsgRButtonDown: code = kMouseButtonRight, pressed = 1; break;
    case kMsgRButtonUp: code = kMouseButtonRight; break;
    case kMsgMButtonDown: code = kMouseButtonMiddle, pressed = 1; break;
    case kMsgMButtonUp: code = kMouseButtonMiddle; break;
    case kMsgKeyDown:
    case kMsgJoyButtonDown: code = static_cast<InputCode>(wParam), pressed = 1; break;
    default: code = static_cast<InputCode>(wParam); break;  // key and joystick releases
  }
  // A button held in the view window is the pilot working the cockpit: the
  // motion effects hold still meanwhile.
  if (IsMouseMessage(message) && code >= kMouseButtonLeft && code <= kMouseButtonMiddle) {
    const int bit = 1 << (code - kMouseButtonLeft);
    e->motion.buttonsHeld = pressed ? (e->motion.buttonsHeld | bit) : (e->motion.buttonsHeld & ~bit);
    if (pressed) NotePilotMovedView(e);
  }
  int result = DispatchBindings(e, e->input.bindings, window, message, wParam, lParam, code, CurrentModifiers(),
                                pressed);
  if (result) {
    if (message == kMsgLButtonDown || message == kMsgRButtonDown || message == kMsgMButtonDown)
      PlatformCaptureMouse(window);
    if (message == kMsgLButtonUp || message == kMsgRButtonUp || message == kMsgMButtonUp) PlatformReleaseMouse();
  }
  return result;
}
