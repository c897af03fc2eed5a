// The window messages the module looks at, with their Win32 values, so that
// portable code can route them without Windows headers.
#pragma once

enum WindowMessage : unsigned {
  kMsgCommand = 0x0111,
  kMsgInitMenu = 0x0116,
  kMsgKeyDown = 0x0100,
  kMsgKeyUp = 0x0101,
  kMsgMouseMove = 0x0200,
  kMsgLButtonDown = 0x0201,
  kMsgLButtonUp = 0x0202,
  kMsgRButtonDown = 0x0204,
  kMsgRButtonUp = 0x0205,
  kMsgMButtonDown = 0x0207,
  kMsgMButtonUp = 0x0208,
  kMsgMouseWheel = 0x020A,
  // The host's periodic frame message (WM_USER + 102).
  kMsgHostFrame = 0x0466,
  // The module's private joystick button messages.
  kMsgJoyButtonDown = 0xFE00,
  kMsgJoyButtonUp = 0xFE01,
};

// The eight mouse messages the module looks at (moves, the three buttons, the wheel).
inline int IsMouseMessage(unsigned m) {
  switch (m) {
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgRButtonDown:
    case kMsgRButtonUp:
    case kMsgMButtonDown:
    case kMsgMButtonUp:
    case kMsgMouseWheel:
      return 1;
    default:
      return 0;
  }
}
