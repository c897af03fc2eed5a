#include "core/message_router.h"

#include "host/window_messages.h"

int IsHostFrameMessage(unsigned message) { return message == kMsgHostFrame; }

static int IsKeyMessage(unsigned m) { return m == kMsgKeyDown || m == kMsgKeyUp; }

MessageRoute RouteMessage(int internalViewActive, WindowHandle window, WindowHandle mainWindow, unsigned message) {
  // Input goes to the engine whatever window it is addressed to.
  if (IsKeyMessage(message) || (internalViewActive && IsMouseMessage(message))) return kRouteInput;
  // Without a main window the menu is never matched, not even for null-window messages.
  if (mainWindow == 0 || window != mainWindow) return kRoutePass;
  if (message == kMsgInitMenu) return kRouteBuildMenu;
  if (message == kMsgCommand) return kRouteMenuCommand;
  return kRoutePass;
}
