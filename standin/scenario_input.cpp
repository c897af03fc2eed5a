// What the user does: the menu, commands and messages to the windows, keys,
// modifiers, the cursor and the mouse.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "scenario.h"

namespace {

// ---- menu ----
void RecordMenu() {
  HMENU bar = GetMenu(g_mainWindow);
  int top = bar ? GetMenuItemCount(bar) : 0;
  char sizes[128] = "";
  int n = 0;
  for (int i = 0; i < top; ++i)
    n += std::snprintf(sizes + n, sizeof sizes - n, i ? ",%d" : "%d", GetMenuItemCount(GetSubMenu(bar, i)));
  Rec("menu top=%d sizes=%s", top, sizes);
  if (top < 4) {
    Rec("menu fourth missing");
    return;
  }
  HMENU fourth = GetSubMenu(bar, 3);
  int items = GetMenuItemCount(fourth);
  int popups = 0;
  HMENU last = nullptr;
  for (int i = 0; i < items; ++i)
    if (HMENU sub = GetSubMenu(fourth, i)) {
      ++popups;
      last = sub;
    }
  Rec("menu items=%d popups=%d", items, popups);
  auto record = [](const char* prefix, HMENU menu, int i) {
    char text[256] = "", quoted[600];
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = text;
    mii.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, i, TRUE, &mii)) {
      Rec("%s %d unreadable", prefix, i + 1);
      return;
    }
    QuoteText(text, quoted, sizeof quoted);
    if (mii.fType & MFT_SEPARATOR)
      Rec("%s %d separator", prefix, i + 1);
    else if (mii.hSubMenu)
      Rec("%s %d popup %s items=%d", prefix, i + 1, quoted, GetMenuItemCount(mii.hSubMenu));
    else
      Rec("%s %d id=%u checked=%d grayed=%d %s", prefix, i + 1, mii.wID, (mii.fState & MFS_CHECKED) ? 1 : 0,
          (mii.fState & MFS_GRAYED) ? 1 : 0, quoted);
  };
  for (int i = 0; i < items; ++i) record("menu-item", fourth, i);
  if (last)
    for (int i = 0; i < GetMenuItemCount(last); ++i) record("popup-item", last, i);
}

int MenuInit(const Line&, int) {
  SendMessageA(g_mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(g_mainWindow)), 0);
  PumpMessages();
  RecordMenu();
  return 1;
}

int RecordMenuLine(const Line&, int) {
  RecordMenu();
  return 1;
}

// ---- commands and messages ----
// The module's menu commands by the names scenarios use for them.
struct NamedCommand {
  const char* name;
  long id;
};
const NamedCommand kNamedCommands[] = {
    {"FlyBy", 30720},          {"ApproachView", 30721},      {"Setup", 30722},
    {"InternalPilotView", 30723}, {"ExternalPilotView", 30724}, {"TrafficTrackView", 30725},
    {"SceneryPadlockView", 30726}, {"WheelZoom", 30727},      {"MouseInSpot", 30728},
    {"SoundOn", 30729},        {"LoadViewConfig", 30730},    {"SaveViewConfig", 30731},
    {"About", 30733},          {"Keys", 30734},
    {"Motion", 30735},
};

// A command identifier as a number or as one of the names above.
bool ParseCommandId(const char* text, long* out) {
  if (ParseInt(text, out)) return true;
  for (const NamedCommand& c : kNamedCommands) {
    if (!std::strcmp(text, c.name)) {
      *out = c.id;
      return true;
    }
  }
  return false;
}

// Words from `from` on are "to main|child" and the given flag words only.
bool OnlyTargetAnd(const Line& l, int from, const char* a, const char* b) {
  for (int i = from; i < l.count; ++i) {
    if (Is(l, i, "to") && (Is(l, i + 1, "main") || Is(l, i + 1, "child")))
      ++i;
    else if (!(a && Is(l, i, a)) && !(b && Is(l, i, b)))
      return false;
  }
  return true;
}

int Command(const Line& l, int first) {
  long id;
  if (!ParseCommandId(l.token[first], &id) || !OnlyTargetAnd(l, first + 1, "post", "send")) return 0;
  HWND target = TargetFrom(l, first + 1, g_mainWindow);
  WPARAM wp = MAKEWPARAM(static_cast<WORD>(id), 0);
  if (Is(l, first + 1, "send"))
    SendMessageA(target, WM_COMMAND, wp, 0);
  else
    PostMessageA(target, WM_COMMAND, wp, 0);
  PumpMessages();
  return 1;
}

int Message(const Line& l, int first) {
  long message;
  double w, p;
  if (!ParseInt(l.token[first], &message) || !ParseDouble(l.token[first + 1], &w) ||
      !ParseDouble(l.token[first + 2], &p) || !OnlyTargetAnd(l, first + 3, "send", nullptr))
    return 0;
  HWND target = TargetFrom(l, first + 3, g_childWindow);
  bool send = false;
  for (int i = first + 3; i < l.count; ++i)
    if (Is(l, i, "send")) send = true;
  WPARAM wp = static_cast<WPARAM>(static_cast<long long>(w));
  LPARAM lp = static_cast<LPARAM>(static_cast<long long>(p));
  if (send)
    SendMessageA(target, static_cast<UINT>(message), wp, lp);
  else
    PostMessageA(target, static_cast<UINT>(message), wp, lp);
  PumpMessages();
  return 1;
}

// ---- keys ----
int VirtualKey(const char* text) {
  long v;
  if (ParseInt(text, &v)) return static_cast<int>(v);
  if (text[0] && !text[1]) return std::toupper(static_cast<unsigned char>(text[0]));
  struct Name {
    const char* name;
    int vk;
  };
  static const Name names[] = {{"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL}, {"ALT", VK_MENU},
                               {"SPACE", VK_SPACE}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},
                               {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},   {"UP", VK_UP},         {"DOWN", VK_DOWN},
                               {"HOME", VK_HOME},   {"END", VK_END},       {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},
                               {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}};
  for (const Name& n : names)
    if (lstrcmpiA(text, n.name) == 0) return n.vk;
  if ((text[0] == 'F' || text[0] == 'f') && ParseInt(text + 1, &v) && v >= 1 && v <= 24)
    return VK_F1 + static_cast<int>(v) - 1;
  if (_strnicmp(text, "NUMPAD", 6) == 0 && ParseInt(text + 6, &v) && v >= 0 && v <= 9)
    return VK_NUMPAD0 + static_cast<int>(v);
  // The digit keys of the main keyboard; a bare number is a virtual key.
  if (_strnicmp(text, "DIGIT", 5) == 0 && text[5] >= '0' && text[5] <= '9' && !text[6]) return text[5];
  return -1;
}

int Key(const Line& l, int first) {
  bool down = Is(l, first, "down");
  int vk = VirtualKey(l.token[first + 1]);
  if ((!down && !Is(l, first, "up")) || vk < 0 || vk > 255 || !OnlyTargetAnd(l, first + 2, nullptr, nullptr))
    return 0;
  g_keyState[vk] = down ? SHORT(0x8000) : SHORT(0);
  HWND target = TargetFrom(l, first + 2, g_childWindow);
  UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
  LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
  if (!down) lp |= (1L << 30) | (1L << 31);
  PostMessageA(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), lp);
  PumpMessages();
  return 1;
}

int Modifiers(const Line& l, int first) {
  bool shift = false, ctrl = false, alt = false;
  for (int i = first; i < l.count; ++i) {
    if (Is(l, i, "shift")) shift = true;
    else if (Is(l, i, "ctrl")) ctrl = true;
    else if (Is(l, i, "alt")) alt = true;
    else if (!Is(l, i, "none")) return 0;
  }
  g_keyState[VK_SHIFT] = shift ? SHORT(0x8000) : SHORT(0);
  g_keyState[VK_CONTROL] = ctrl ? SHORT(0x8000) : SHORT(0);
  g_keyState[VK_MENU] = alt ? SHORT(0x8000) : SHORT(0);
  return 1;
}

// ---- cursor and mouse ----
bool TwoInts(const Line& l, int first, long* x, long* y) {
  return ParseInt(l.token[first], x) && ParseInt(l.token[first + 1], y);
}

int Cursor(const Line& l, int first) {
  double x, y;
  if (!ParseDouble(l.token[first], &x) || !ParseDouble(l.token[first + 1], &y)) return 0;
  g_cursorX = static_cast<int>(x);
  g_cursorY = static_cast<int>(y);
  return 1;
}

// A point of the main window's client area, as the screen position.
int CursorClient(const Line& l, int first) {
  double x, y;
  if (!ParseDouble(l.token[first], &x) || !ParseDouble(l.token[first + 1], &y)) return 0;
  POINT p = {static_cast<LONG>(x), static_cast<LONG>(y)};
  ClientToScreen(g_mainWindow, &p);
  g_cursorX = p.x;
  g_cursorY = p.y;
  return 1;
}

LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

WPARAM MouseKeys() {
  WPARAM keys = 0;
  if (g_keyState[VK_SHIFT] & 0x8000) keys |= MK_SHIFT;
  if (g_keyState[VK_CONTROL] & 0x8000) keys |= MK_CONTROL;
  return keys;
}

int MouseButton(const Line& l, int first) {
  struct Button {
    const char* word;
    UINT message;
  };
  static const Button buttons[] = {{"ldown", WM_LBUTTONDOWN}, {"lup", WM_LBUTTONUP}, {"rdown", WM_RBUTTONDOWN},
                                   {"rup", WM_RBUTTONUP},     {"mdown", WM_MBUTTONDOWN}, {"mup", WM_MBUTTONUP},
                                   {"move", WM_MOUSEMOVE}};
  long x, y;
  bool moves = l.count >= first + 3 && TwoInts(l, first + 1, &x, &y);
  int after = first + (moves ? 3 : 1);
  if (!OnlyTargetAnd(l, after, nullptr, nullptr)) return 0;
  HWND target = TargetFrom(l, after, g_childWindow);
  for (const Button& b : buttons)
    if (Is(l, first, b.word)) {
      if (moves) {
        g_cursorX = static_cast<int>(x);
        g_cursorY = static_cast<int>(y);
      }
      PostMessageA(target, b.message, MouseKeys(), Point(g_cursorX, g_cursorY));
      PumpMessages();
      return 1;
    }
  return 0;
}

int MouseWheel(const Line& l, int first) {
  long delta;
  if (!ParseInt(l.token[first], &delta) || !OnlyTargetAnd(l, first + 1, nullptr, nullptr)) return 0;
  HWND target = TargetFrom(l, first + 1, g_childWindow);
  PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), static_cast<WORD>(static_cast<short>(delta))),
               Point(g_cursorX, g_cursorY));
  PumpMessages();
  return 1;
}

const CommandRow kRows[] = {
    {"menu-init", "menu-init", 0, 0, MenuInit},
    {"record-menu", "record-menu", 0, 0, RecordMenuLine},
    {"command", "command ID [post|send] [to main|child]", 1, 4, Command},
    {"message", "message MSG WPARAM LPARAM [to main|child] [send]", 3, 6, Message},
    {"key", "key down|up VK [to main|child]", 2, 4, Key},
    {"modifiers", "modifiers [shift] [ctrl] [alt] | none", 0, 3, Modifiers},
    {"cursor", "cursor X Y", 2, 2, Cursor},
    {"cursor-client", "cursor-client X Y", 2, 2, CursorClient},
    {"mouse", "mouse move|ldown|lup|rdown|rup|mdown|mup [X Y] [to main|child]", 1, 5, MouseButton},
    {"mouse wheel", "mouse wheel DELTA [to main|child]", 1, 3, MouseWheel},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
