// Which part of the module a window message goes to.
#pragma once
#include "host/platform_window.h"

enum MessageRoute {
  kRoutePass,         // not the module's: the host gets it
  kRouteInput,        // offered to the input processing, whose result decides
  kRouteBuildMenu,    // append the module's popup, then pass on
  kRouteMenuCommand,  // run the module's menu command table
};

// The frame message is handled before routing and always passed on.
int IsHostFrameMessage(unsigned message);
MessageRoute RouteMessage(int internalViewActive, WindowHandle window, WindowHandle mainWindow, unsigned message);
