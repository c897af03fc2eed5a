#include <gtest/gtest.h>

#include "core/message_router.h"
#include "host/window_messages.h"

namespace {

const WindowHandle kMain = 0x1000;
const WindowHandle kChild = 0x2000;

TEST(MessageRouter, RoutesByMessageWindowAndInternalView) {
  struct Case {
    int internalView;
    WindowHandle window;
    WindowHandle main;
    unsigned message;
    MessageRoute expected;
  } cases[] = {
      // Keys always go to input, whatever the window.
      {0, kChild, kMain, kMsgKeyDown, kRouteInput},
      {0, kMain, kMain, kMsgKeyUp, kRouteInput},
      {1, 0, kMain, kMsgKeyDown, kRouteInput},
      // Mouse only while the internal view functions are on.
      {0, kChild, kMain, kMsgMouseMove, kRoutePass},
      {0, kChild, kMain, kMsgMouseWheel, kRoutePass},
      {1, kChild, kMain, kMsgMouseMove, kRouteInput},
      {1, kChild, kMain, kMsgLButtonDown, kRouteInput},
      {1, kChild, kMain, kMsgMButtonUp, kRouteInput},
      {1, kChild, kMain, kMsgMouseWheel, kRouteInput},
      // Double clicks and system keys are never offered.
      {1, kChild, kMain, 0x0203 /* WM_LBUTTONDBLCLK */, kRoutePass},
      {1, kChild, kMain, 0x0104 /* WM_SYSKEYDOWN */, kRoutePass},
      // Menu messages only from the main window.
      {0, kMain, kMain, kMsgInitMenu, kRouteBuildMenu},
      {0, kMain, kMain, kMsgCommand, kRouteMenuCommand},
      {0, kChild, kMain, kMsgCommand, kRoutePass},
      {0, kChild, kMain, kMsgInitMenu, kRoutePass},
      // No main window found: never matched, not even for null-window messages.
      {0, 0, 0, kMsgCommand, kRoutePass},
      {0, 0, 0, kMsgInitMenu, kRoutePass},
      // The frame message falls through to the host.
      {1, kChild, kMain, kMsgHostFrame, kRoutePass},
      {0, kMain, kMain, kMsgHostFrame, kRoutePass},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, RouteMessage(c.internalView, c.window, c.main, c.message))
        << "message " << std::hex << c.message << " window " << c.window << " internal " << c.internalView;
  }
  EXPECT_TRUE(IsHostFrameMessage(1126));
  EXPECT_FALSE(IsHostFrameMessage(1125));
}

}  // namespace
