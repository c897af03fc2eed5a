#include "input/process_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/eyepoint.h"
#include "engine/host_access.h"
#include "engine/view_engine.h"
#include "fake/fake_host_scene.h"
#include "fake/fake_platform.h"
#include "host/window_messages.h"
#include "input/key_bindings.h"

namespace {

const WindowHandle kMain = 0x1000;
const WindowHandle kChild = 0x2000;
const WindowHandle kOther = 0x3000;

// What the test's own command handler was asked to run, and what it answers.
std::vector<std::string> g_ran;
int g_handlerResult = 1;

int RecordingHandler(int, int, const KeyBinding* b) {
  g_ran.push_back(b->name);
  return g_handlerResult;
}

struct InputScene : FakeViewScene {
  KeyBindingTable* table = ModuleKeyBindings();

  explicit InputScene(int32_t viewType = kViewTypeCockpit) : FakeViewScene(viewType) {
    // As after a first frame: the engine holds its copy of the host's view.
    RefreshHostModules(e);
    UpdateEyepoint(e, 1);
    e->input.bindings = table;
    e->input.commandCallback = RecordingHandler;
    g_ran.clear();
    g_handlerResult = 1;
    FakeSetWindowClass(kMain, "FS98MAIN");
    FakeSetWindowClass(kChild, "FS98CHILD");
    FakeSetWindowClass(kOther, "FS98OTHER");
  }

  void Bind(const char* name, InputCode code, int modifiers = 0, int doubleAction = 0) {
    KeyBinding b = {};
    std::snprintf(b.name, sizeof b.name, "%s", name);
    b.code = code;
    b.modifiers = modifiers;
    b.doubleAction = doubleAction;
    AddKeyBinding(table, b);
  }

  int Key(unsigned message, InputCode code, WindowHandle window = kChild) {
    return ProcessInput(e, window, message, static_cast<uintptr_t>(code), 0);
  }
  int Down(InputCode code) { return Key(kMsgKeyDown, code); }
  int Up(InputCode code) { return Key(kMsgKeyUp, code); }
  int Wheel(int delta) {
    uintptr_t wParam = static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
    return ProcessInput(e, kChild, kMsgMouseWheel, wParam, 0);
  }
  int MoveTo(int x, int y) {
    FakeSetCursor(x, y);
    return ProcessInput(e, kChild, kMsgMouseMove, 0, 0);
  }
};

TEST(ProcessInput, UnboundKeysPass) {
  InputScene s;
  s.Bind("Setup", 'G');
  EXPECT_EQ(0, s.Down('F'));
  EXPECT_EQ(0, s.Up('F'));
  EXPECT_TRUE(g_ran.empty());
}

TEST(ProcessInput, ModifiersMatchExactly) {
  struct Case {
    int bindingModifiers;
    int shift, control, alt;
    int fires;
  } cases[] = {
      {0, 0, 0, 0, 1},
      {0, 1, 0, 0, 0},
      {ModShift, 0, 0, 0, 0},
      {ModShift, 1, 0, 0, 1},
      {ModShift | ModControl, 1, 0, 0, 0},
      {ModShift | ModControl, 1, 1, 0, 1},
      {ModAlt, 0, 0, 1, 1},
      {ModInverse, 0, 0, 0, 0},
      {ModShift | ModInverse, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    InputScene s;
    s.Bind("Setup", 112, c.bindingModifiers);
    FakeSetModifiers(c.shift, c.control, c.alt);
    EXPECT_EQ(c.fires, s.Down(112)) << c.bindingModifiers << " " << c.shift << c.control << c.alt;
    EXPECT_EQ(static_cast<size_t>(c.fires), g_ran.size());
  }
}

TEST(ProcessInput, TheShiftKeyItselfCarriesShift) {
  InputScene s;
  s.Bind("Plain", 16);
  s.Bind("Shifted", 16, ModShift);
  FakeSetModifiers(1, 0, 0);
  EXPECT_EQ(1, s.Down(16));
  ASSERT_EQ(1u, g_ran.size());
  EXPECT_EQ("Shifted", g_ran[0]);
}

TEST(ProcessInput, AutoRepeatWithoutDoubleRunsEveryPressAndSwallowsOneRelease) {
  InputScene s;
  s.Bind("Setup", 'F');
  for (int i = 0; i < 4; ++i) EXPECT_EQ(1, s.Down('F'));
  EXPECT_EQ(4u, g_ran.size());
  EXPECT_EQ(1, s.Up('F'));
  EXPECT_EQ(0, s.Up('F'));
  EXPECT_EQ(4u, g_ran.size());
}

TEST(ProcessInput, DoubleRunsOnPressAndRelease) {
  InputScene s;
  s.Bind("Setup", 'F', 0, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(1, s.Down('F'));
  EXPECT_EQ(1u, g_ran.size());
  EXPECT_EQ(1, s.Up('F'));
  EXPECT_EQ(2u, g_ran.size());
  EXPECT_EQ(0, s.Up('F'));
  EXPECT_EQ(2u, g_ran.size());
}

TEST(ProcessInput, BindingsOnOneInputRunInTableOrder) {
  InputScene s;
  s.Bind("First", 'F');
  s.Bind("Other", 'G');
  s.Bind("Second", 'F');
  EXPECT_EQ(1, s.Down('F'));
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), g_ran);
}

TEST(ProcessInput, DoubleWhoseShiftIsReleasedFirst) {
  InputScene s;
  s.Bind("Setup", 'F', ModShift, 1);
  FakeSetModifiers(1, 0, 0);
  EXPECT_EQ(1, s.Down('F'));
  FakeSetModifiers(0, 0, 0);
  EXPECT_EQ(0, s.Up('F'));  // no match: the binding stays active
  FakeSetModifiers(1, 0, 0);
  EXPECT_EQ(1, s.Down('F'));  // consumed, runs nothing
  EXPECT_EQ(1u, g_ran.size());
  EXPECT_EQ(1, s.Up('F'));
  EXPECT_EQ(2u, g_ran.size());
}

TEST(ProcessInput, CommandsNotCarriedOutAreNotConsumed) {
  InputScene s;
  s.Bind("Unknown", 'F');
  g_handlerResult = 0;
  EXPECT_EQ(0, s.Down('F'));
  EXPECT_EQ(0, s.Up('F'));
  EXPECT_EQ(1u, g_ran.size());
  // Without a command handler only engine commands run.
  s.e->input.commandCallback = nullptr;
  s.Bind("PilotForward", 'G');
  EXPECT_EQ(0, s.Down('F'));
  EXPECT_EQ(1, s.Down('G'));
  EXPECT_EQ(1, s.e->move.moveForward);
}

TEST(ProcessInput, MouseButtonsCaptureOnlyWhenBound) {
  struct Case {
    unsigned down, up;
    InputCode code;
  } cases[] = {
      {kMsgLButtonDown, kMsgLButtonUp, 1000},
      {kMsgRButtonDown, kMsgRButtonUp, 1001},
      {kMsgMButtonDown, kMsgMButtonUp, 1002},
  };
  for (const Case& c : cases) {
    InputScene s;
    EXPECT_EQ(0, ProcessInput(s.e, kChild, c.down, 0, 0));
    EXPECT_EQ(0u, FakeCapturedWindow());
    s.Bind("Setup", c.code);
    EXPECT_EQ(1, ProcessInput(s.e, kChild, c.down, 0, 0));
    EXPECT_EQ(kChild, FakeCapturedWindow());
    EXPECT_EQ(1, ProcessInput(s.e, kChild, c.up, 0, 0));
    EXPECT_EQ(0u, FakeCapturedWindow());
  }
}

TEST(ProcessInput, WindowClassFilter) {
  struct Case {
    WindowHandle window;
    unsigned message;
    int consumed;
  } cases[] = {
      {kChild, kMsgKeyDown, 1},       {kMain, kMsgKeyDown, 1},       {kOther, kMsgKeyDown, 0},
      {0, kMsgKeyDown, 0},            {kMain, kMsgJoyButtonDown, 1}, {kOther, kMsgJoyButtonDown, 0},
      {kChild, kMsgLButtonDown, 1},   {kMain, kMsgLButtonDown, 0},   {kOther, kMsgLButtonDown, 0},
      {kMain, kMsgMouseWheel, 0},     {kChild, kMsgMouseWheel, 1},   {kChild, 0x0104 /* WM_SYSKEYDOWN */, 0},
  };
  for (const Case& c : cases) {
    InputScene s;
    s.Bind("Setup", 'F');
    s.Bind("Setup", 1000);
    EXPECT_EQ(c.consumed, ProcessInput(s.e, c.window, c.message, 'F', 0)) << c.window << " " << c.message;
  }
}

TEST(ProcessInput, JoystickButtonsRunTheirBindings) {
  InputScene s;
  s.Bind("Setup", 1037, 0, 1);
  EXPECT_EQ(1, s.Key(kMsgJoyButtonDown, 1037, kMain));
  EXPECT_EQ(1, s.Key(kMsgJoyButtonUp, 1037, kMain));
  EXPECT_EQ(2u, g_ran.size());
}

TEST(RunEngineCommand, FlipsItsFlagsInTheLookViewsOnly) {
  struct Case {
    const char* name;
    int MovementRequests::*flag;
  } cases[] = {
      {"PilotForward", &MovementRequests::moveForward}, {"PilotBackward", &MovementRequests::moveBackward},
      {"PilotStepRight", &MovementRequests::stepRight}, {"PilotStepLeft", &MovementRequests::stepLeft},
      {"PilotHeadRight", &MovementRequests::headRight}, {"PilotHeadLeft", &MovementRequests::headLeft},
      {"PilotHeadUp", &MovementRequests::headUp},       {"PilotHeadDown", &MovementRequests::headDown},
      {"PilotCrouch", &MovementRequests::crouch},       {"PilotUp", &MovementRequests::moveUp},
      {"PilotDown", &MovementRequests::moveDown},
  };
  for (int32_t type : {kViewTypeCockpit, kViewTypeSpot, kWalkerViewType}) {
    for (const Case& c : cases) {
      InputScene s(type);
      KeyBinding b = {};
      std::snprintf(b.name, sizeof b.name, "%s", c.name);
      EXPECT_EQ(1, RunEngineCommand(s.e, &b, kChild, 0, 0, 0));
      EXPECT_EQ(1, s.e->move.*c.flag) << c.name;
      EXPECT_EQ(1, RunEngineCommand(s.e, &b, kChild, 0, 0, 0));
      EXPECT_EQ(0, s.e->move.*c.flag) << c.name;
    }
  }
  InputScene other(1);
  KeyBinding b = {};
  std::snprintf(b.name, sizeof b.name, "PilotForward");
  EXPECT_EQ(0, RunEngineCommand(other.e, &b, kChild, 0, 0, 0));
  EXPECT_EQ(0, other.e->move.moveForward);
}

TEST(RunEngineCommand, MouseLookPilotAndTheClicks) {
  InputScene s;
  KeyBinding b = {};
  std::snprintf(b.name, sizeof b.name, "ToggleMouseLook");
  EXPECT_EQ(1, RunEngineCommand(s.e, &b, kChild, 0, 0, 0));
  EXPECT_EQ(1, s.e->input.mouseLook);
  s.e->input.lastCursorX = 5;
  s.e->input.lastCursorY = 6;
  EXPECT_EQ(1, RunEngineCommand(s.e, &b, kChild, 0, 0, 0));
  EXPECT_EQ(0, s.e->input.mouseLook);
  EXPECT_EQ(0, s.e->input.lastCursorX);
  EXPECT_EQ(0, s.e->input.lastCursorY);

  std::snprintf(b.name, sizeof b.name, "TogglePilot");
  EXPECT_EQ(1, RunEngineCommand(s.e, &b, kChild, 0, 0, 0));
  EXPECT_EQ(1, s.e->walker.walkRequested);

  for (const char* name : {"ButtonClickLeft", "ButtonClickRight", "togglemouselook", "ToggleFlyBy"}) {
    std::snprintf(b.name, sizeof b.name, "%s", name);
    EXPECT_EQ(0, RunEngineCommand(s.e, &b, kChild, 0, 0, 0)) << name;
  }
  // An engine command does not reach the handler; the others do.
  s.Bind("PilotUp", 'U');
  s.Bind("ButtonClickLeft", 'L');
  EXPECT_EQ(1, s.Down('U'));
  EXPECT_EQ(1, s.Down('L'));
  EXPECT_EQ((std::vector<std::string>{"ButtonClickLeft"}), g_ran);
}

TEST(HandleMouseWheel, ZoomLimitsAndConsumption) {
  struct Case {
    int32_t type;
    int wheelZoom, useMouseInSpot, walkRequested;
    double start;
    int delta;
    double expected;
  } cases[] = {
      {kViewTypeCockpit, 1, 0, 0, 15.0, 120, 16.0},
      {kViewTypeCockpit, 1, 0, 0, 0.3, -120, 0.25},
      {kViewTypeCockpit, 1, 0, 0, 1.0, 240, 1.4},
      {kViewTypeCockpit, 0, 0, 0, 1.0, 120, 1.0},
      {kViewTypeSpot, 0, 1, 0, 15.0, 120, 16.0},
      {kViewTypeSpot, 1, 0, 0, 1.0, 120, 1.0},
      {kWalkerViewType, 0, 0, 1, 0.3, -120, 0.25},
      {kWalkerViewType, 1, 1, 0, 1.0, 120, 1.0},
      {1, 1, 1, 1, 1.0, 120, 1.0},
  };
  for (const Case& c : cases) {
    InputScene s(c.type);
    s.e->input.wheelZoomInCockpit = c.wheelZoom;
    s.e->input.useMouseInSpot = c.useMouseInSpot;
    s.e->walker.walkRequested = c.walkRequested;
    double* zoom = c.type == kViewTypeCockpit ? &s.e->cockpit.zoom
                   : c.type == kViewTypeSpot  ? &s.e->spot.spotZoom
                                              : &s.e->walker.walkerZoom;
    *zoom = c.start;
    if (c.type == kViewTypeCockpit) s.e->cockpit.zoomTarget = c.start;
    EXPECT_EQ(1, s.Wheel(c.delta)) << c.type;
    EXPECT_NEAR(c.expected, *zoom, 1e-12) << c.type << " from " << c.start;
    if (c.type == kViewTypeCockpit) {
      EXPECT_EQ(s.e->cockpit.zoom, s.e->cockpit.zoomTarget);
    }
  }
}

TEST(HandleMouseWheel, NoActiveViewPassesTheWheel) {
  InputScene s;
  FakeHostPut<int32_t>(s.layoutMode, 9);
  EXPECT_EQ(0, s.Wheel(120));
}

TEST(HandleMouseMove, CockpitLookAtZoomTwo) {
  InputScene s;
  s.e->input.mouseLook = 1;
  s.e->cockpit.zoom = 2.0;
  EXPECT_EQ(1, s.MoveTo(100, 100));  // the first move only records
  const double heading = s.e->cockpit.look.y;
  const double pitch = s.e->cockpit.look.x;
  EXPECT_EQ(1, s.MoveTo(110, 100));
  EXPECT_NEAR(heading + 0.75, s.e->cockpit.look.y, 1e-9);
  EXPECT_NEAR(pitch, s.e->cockpit.look.x, 1e-9);
  EXPECT_EQ(s.e->cockpit.look.y, s.e->cockpit.lookTarget.y);
  EXPECT_EQ(1, s.MoveTo(110, 90));
  EXPECT_NEAR(pitch - 0.75, s.e->cockpit.look.x, 1e-9);
  EXPECT_EQ(110, s.e->input.lastCursorX);
  EXPECT_EQ(90, s.e->input.lastCursorY);
  // A last cursor on the left edge (x 0) is a known one too.
  EXPECT_EQ(1, s.MoveTo(0, 90));
  const double atEdge = s.e->cockpit.look.y;
  EXPECT_EQ(1, s.MoveTo(10, 90));
  EXPECT_NEAR(atEdge + 0.75, s.e->cockpit.look.y, 1e-9);
}

TEST(HandleMouseMove, SpotAndWalkerLook) {
  InputScene spot(kViewTypeSpot);
  spot.e->input.mouseLook = 1;
  spot.e->input.useMouseInSpot = 1;
  spot.MoveTo(50, 50);
  const double heading = spot.e->spot.spotLook[1];
  const double pitch = spot.e->spot.spotLook[0];
  spot.MoveTo(60, 40);
  EXPECT_NEAR(heading + 3.0, spot.e->spot.spotLook[1], 1e-9);
  EXPECT_NEAR(pitch + 3.0, spot.e->spot.spotLook[0], 1e-9);

  InputScene walker(kWalkerViewType);
  walker.e->input.mouseLook = 1;
  walker.e->walker.walkRequested = 1;
  walker.e->cockpit.zoom = 0.5;
  walker.MoveTo(50, 50);
  walker.MoveTo(60, 70);
  EXPECT_NEAR(3.0, walker.e->walker.walkerBody.y, 1e-9);
  EXPECT_NEAR(6.0, walker.e->walker.walkerHeadPitch, 1e-9);
}

TEST(HandleMouseMove, PassesWithoutMouseLookOrLookView) {
  InputScene s;
  EXPECT_EQ(0, s.MoveTo(10, 10));
  InputScene other(1);
  other.e->input.mouseLook = 1;
  EXPECT_EQ(0, other.MoveTo(10, 10));
}

// Before the host's zoom was first read it is 0: the look must stay finite.
TEST(HandleMouseMove, UnknownZoomKeepsTheLookFinite) {
  InputScene walker(kWalkerViewType);
  walker.e->input.mouseLook = 1;
  walker.e->walker.walkRequested = 1;
  walker.e->cockpit.zoom = 0.0;
  walker.MoveTo(50, 50);
  walker.MoveTo(60, 50);
  EXPECT_TRUE(std::isfinite(walker.e->walker.walkerBody.y));
  EXPECT_NEAR(1.5, walker.e->walker.walkerBody.y, 1e-9);
}

}  // namespace
