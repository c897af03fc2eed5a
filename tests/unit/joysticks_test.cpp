#include "input/joysticks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/frame_update.h"
#include "fake/module_session.h"
#include "host/window_messages.h"
#include "input/key_bindings.h"

namespace {

const WindowHandle kDialog = 0x4000;
const int32_t kNotAcquired = static_cast<int32_t>(0x8007000Cu);  // DIERR_NOTACQUIRED
const int32_t kUnplugged = static_cast<int32_t>(0x8007048Fu);    // DIERR_UNPLUGGED

// (message, code) of every change posted since the last call.
std::vector<std::pair<unsigned, uintptr_t>> Changes() {
  static size_t seen = 0;
  const auto& posted = FakePostedMessages();
  if (seen > posted.size()) seen = 0;
  std::vector<std::pair<unsigned, uintptr_t>> out;
  for (; seen < posted.size(); ++seen) {
    EXPECT_EQ(kDialog, posted[seen].window);
    EXPECT_EQ(0, posted[seen].lParam);
    out.emplace_back(posted[seen].message, posted[seen].wParam);
  }
  return out;
}

typedef std::vector<std::pair<unsigned, uintptr_t>> ChangeList;

struct JoystickSession : ModuleSession {
  explicit JoystickSession(int attached) {
    Changes();
    FakeSetJoysticks(attached);
    OpenJoysticks();
    Changes();
  }
  void Button(int slot, int button, int down) { FakeJoystickDevice(slot)->buttons[button] = down ? 0x80 : 0; }
};

TEST(OpenJoysticks, KeepsTheFirstFourControllers) {
  JoystickSession s(5);
  EXPECT_EQ(4, JoystickCount());
  for (int slot = 0; slot < 4; ++slot) s.Button(slot, 0, 1);
  PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 310}, {kMsgJoyButtonDown, 510}, {kMsgJoyButtonDown, 710},
                        {kMsgJoyButtonDown, 910}}),
            Changes());
}

TEST(OpenJoysticks, AFailureOpensNothingAndIsReturned) {
  ModuleSession session;
  FakeSetJoysticks(2, static_cast<int32_t>(0x80004005u));
  EXPECT_EQ(static_cast<int32_t>(0x80004005u), OpenJoysticks());
  EXPECT_EQ(0, JoystickCount());
  EXPECT_EQ(0, PollJoysticks());
  PostJoystickButtons(kDialog);
  EXPECT_TRUE(Changes().empty());
}

TEST(PollJoysticks, NoControllerGivesNothing) {
  JoystickSession s(0);
  EXPECT_EQ(0, PollJoysticks());
  DispatchJoystickButtons(&Module().engine, 0x1000);
  PostJoystickButtons(kDialog);
  EXPECT_TRUE(Changes().empty());
}

TEST(PollJoysticks, AHeldButtonGivesOneDownAndOneUp) {
  JoystickSession s(2);
  s.Button(1, 0, 1);
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 510}}), Changes());
  s.Button(1, 0, 0);
  for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonUp, 510}}), Changes());
}

TEST(PollJoysticks, APressBetweenTwoPollsGivesNothing) {
  JoystickSession s(1);
  PostJoystickButtons(kDialog);
  s.Button(0, 4, 1);
  s.Button(0, 4, 0);
  PostJoystickButtons(kDialog);
  EXPECT_TRUE(Changes().empty());
}

TEST(PollJoysticks, ButtonCodesOfEverySlot) {
  JoystickSession s(4);
  s.Button(3, 127, 1);
  s.Button(0, 127, 1);
  s.Button(2, 5, 1);
  s.Button(2, 1, 1);
  // Only the high bit means down.
  FakeJoystickDevice(1)->buttons[3] = 0x01;
  FakeJoystickDevice(1)->buttons[4] = 0x7F;
  FakeJoystickDevice(2)->buttons[6] = 0xFF;
  PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 437}, {kMsgJoyButtonDown, 711}, {kMsgJoyButtonDown, 715},
                        {kMsgJoyButtonDown, 716}, {kMsgJoyButtonDown, 1037}}),
            Changes());
}

// Each slot's buttons, the first and the last of them, report held by their
// own codes, and only while down.
TEST(PollJoysticks, EveryButtonOfEverySlotReportsHeld) {
  const struct {
    int slot, button;
  } presses[] = {{0, 0}, {0, 127}, {1, 0}, {1, 31}, {2, 64}, {3, 0}, {3, 127}};
  for (const auto& p : presses) {
    SCOPED_TRACE(testing::Message() << p.slot << " " << p.button);
    JoystickSession s(4);
    s.Button(p.slot, p.button, 1);
    PollJoysticks();
    EXPECT_EQ(1, JoystickButtonHeld(JoystickButtonCode(p.slot, p.button)));
    for (int slot = 0; slot < kJoystickSlots; ++slot)
      for (int button : {0, 1, 31, 64, 127})
        if (slot != p.slot || button != p.button) {
          EXPECT_EQ(0, JoystickButtonHeld(JoystickButtonCode(slot, button)));
        }
    s.Button(p.slot, p.button, 0);
    PollJoysticks();
    EXPECT_EQ(0, JoystickButtonHeld(JoystickButtonCode(p.slot, p.button)));
  }
}

// A slot whose poll fails is acquired and skipped; the later slots are
// read in the same poll.
TEST(PollJoysticks, AFailedPollAcquiresAndSkipsOnlyItsSlot) {
  JoystickSession s(3);
  FakeJoystickDevice(1)->pollScript = {kNotAcquired};
  s.Button(2, 0, 1);
  PostJoystickButtons(kDialog);
  EXPECT_EQ(1, FakeJoystickDevice(1)->acquires);
  EXPECT_EQ(0, FakeJoystickDevice(1)->reads);
  EXPECT_EQ(1, FakeJoystickDevice(2)->polls);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 710}}), Changes());
  // The next poll reads it too.
  s.Button(1, 0, 1);
  PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 510}}), Changes());
}

TEST(PollJoysticks, TheAcquisitionRetryIsBounded) {
  JoystickSession s(1);
  FakeJoystickDevice(0)->pollResult = kNotAcquired;
  FakeJoystickDevice(0)->acquireResult = kJoystickInputLost;
  EXPECT_EQ(0, PollJoysticks());
  EXPECT_EQ(kJoystickAcquireAttempts, FakeJoystickDevice(0)->acquires);
  // Input lost twice, then acquired: three attempts.
  FakeJoystickDevice(0)->acquires = 0;
  FakeJoystickDevice(0)->acquireScript = {kJoystickInputLost, kJoystickInputLost, 0};
  PollJoysticks();
  EXPECT_EQ(3, FakeJoystickDevice(0)->acquires);
}

TEST(PollJoysticks, AFailedStateReadIsSkippedAndItsResultReturned) {
  JoystickSession s(3);
  FakeJoystickDevice(0)->readScript = {kUnplugged};
  FakeJoystickDevice(1)->readScript = {kNotAcquired};
  s.Button(2, 1, 1);
  EXPECT_EQ(kUnplugged, PollJoysticks());  // the first failure
  EXPECT_EQ(1, FakeJoystickDevice(2)->reads);
  EXPECT_TRUE(JoystickButtonHeld(711));
  EXPECT_EQ(0, PollJoysticks());
}

// An unplugged controller fails in every poll: it is skipped and the later
// slots go on reporting. What it held is released once (a held walk key
// stops); nothing repeats; when it reads again, a button still held is a
// new press.
TEST(PollJoysticks, AnUnpluggedControllerIsSkippedAndReleasesWhatItHeldOnce) {
  struct Case {
    const char* name;
    int32_t poll, read;  // the unplugged device's answers
  } cases[] = {{"poll fails", kUnplugged, 0}, {"state read fails", 0, kUnplugged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoystickSession s(2);
    s.Button(0, 3, 1);
    s.Button(0, 9, 1);
    s.Button(1, 2, 1);
    PostJoystickButtons(kDialog);
    EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 313}, {kMsgJoyButtonDown, 319}, {kMsgJoyButtonDown, 512}}), Changes());

    FakeJoystickDevice(0)->pollResult = c.poll;
    FakeJoystickDevice(0)->acquireResult = kUnplugged;
    FakeJoystickDevice(0)->readResult = c.read;
    PostJoystickButtons(kDialog);
    EXPECT_EQ((ChangeList{{kMsgJoyButtonUp, 313}, {kMsgJoyButtonUp, 319}}), Changes());
    EXPECT_FALSE(JoystickButtonHeld(313));
    s.Button(1, 2, 0);
    for (int frame = 0; frame < 5; ++frame) PostJoystickButtons(kDialog);
    EXPECT_EQ((ChangeList{{kMsgJoyButtonUp, 512}}), Changes());
    EXPECT_EQ(7, FakeJoystickDevice(1)->polls);

    // Plugged in again with button 4 still held.
    FakeJoystickDevice(0)->pollResult = 0;
    FakeJoystickDevice(0)->acquireResult = 0;
    FakeJoystickDevice(0)->readResult = 0;
    s.Button(0, 9, 0);
    for (int frame = 0; frame < 3; ++frame) PostJoystickButtons(kDialog);
    EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 313}}), Changes());
  }
}

std::vector<std::string> g_ran;
int Handler(int, int, const KeyBinding* b) {
  g_ran.push_back(b->name);
  return 1;
}

TEST(DispatchJoystickButtons, ChangesReachTheBindingsThroughTheMainWindow) {
  JoystickSession s(1);
  const WindowHandle main = 0x1000;
  FakeSetWindowClass(main, "FS98MAIN");
  ViewEngine& e = Module().engine;
  e.input.bindings = ModuleKeyBindings();
  e.input.commandCallback = Handler;
  KeyBinding b = {};
  std::snprintf(b.name, sizeof b.name, "Setup");
  b.code = 312;
  b.doubleAction = 1;
  AddKeyBinding(ModuleKeyBindings(), b);
  g_ran.clear();
  s.Button(0, 2, 1);
  for (int frame = 0; frame < 3; ++frame) {
    PollJoysticks();
    DispatchJoystickButtons(&e, main);
  }
  s.Button(0, 2, 0);
  PollJoysticks();
  DispatchJoystickButtons(&e, main);
  EXPECT_EQ((std::vector<std::string>{"Setup", "Setup"}), g_ran);
}

TEST(CloseJoysticks, ReleasesEverything) {
  JoystickSession s(2);
  EXPECT_EQ(1, FakeJoysticksOpen());
  CloseJoysticks();
  EXPECT_EQ(0, FakeJoysticksOpen());
  EXPECT_EQ(0, JoystickCount());
  EXPECT_EQ(0, PollJoysticks());
}

TEST(JoystickCapture, WhileTheCaptureDialogIsOpenTheFrameUpdateLeavesTheJoysticksAlone) {
  JoystickSession s(1);
  static KeyBindingTable table;
  ClearKeyBindingTable(&table);
  KeyBinding b = {};
  std::snprintf(b.name, sizeof b.name, "ToggleFlyBy");
  b.code = 310;
  AddKeyBinding(&table, b);
  Module().engine.input.bindings = &table;
  Module().hostMainWindow = 0x1000;
  FakeSetWindowClass(0x1000, "FS98MAIN");
  uint32_t ms = 1000;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      FakeSetTimeMs(ms += 100);
      RunFrameUpdate();
    }
  };
  FakeSetTimeMs(ms);
  RunFrameUpdate();
  frames(12);  // past the start-up delay, the command handler installed
  const int flyBy = Module().settings.FlyByActive;

  SetJoystickCaptureOpen(1);
  const int polls = FakeJoystickDevice(0)->polls;
  s.Button(0, 0, 1);
  frames(5);
  EXPECT_EQ(polls, FakeJoystickDevice(0)->polls);
  EXPECT_EQ(flyBy, Module().settings.FlyByActive);
  // The dialog's own timer sees the press.
  PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonDown, 310}}), Changes());
  s.Button(0, 0, 0);
  PostJoystickButtons(kDialog);
  EXPECT_EQ((ChangeList{{kMsgJoyButtonUp, 310}}), Changes());

  // Closed again: the frame update dispatches, and the press runs its command.
  SetJoystickCaptureOpen(0);
  s.Button(0, 0, 1);
  frames(2);
  EXPECT_EQ(1 - flyBy, Module().settings.FlyByActive);
  EXPECT_TRUE(Changes().empty());
}

}  // namespace
