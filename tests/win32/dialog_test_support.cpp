/*
 * Drives modal dialogs from a test, takes pictures of them and checks their layout.
 * RunDialogScript puts its state into g_script and starts a thread timer; while the dialog's own
 * message loop runs, the timer calls ScriptTick, which hands the innermost dialog to the current
 * step and later closes what is left open. SaveDialogPicture copies the dialog from the screen and
 * passes the pixels to EncodePng. LayoutFaults collects the direct children of a dialog and
 * compares them with each other, with the client area and with the room their texts need. The
 * script state is a plain global, so scripts belong on the thread that opens the dialogs.
 */
#include "win32/dialog_test_support.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Lives on the stack of RunDialogScript. idleTicks counts ticks without progress: against the
// limit of 200 while a step keeps returning false, then against the grace time of 20 once the
// steps are through.
struct ScriptState {
  const std::vector<DialogStep>* steps = nullptr;
  size_t next = 0;
  int idleTicks = 0;
  DialogRun run;
};
ScriptState* g_script;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char cls[16];
  // "#32770" is the window class of the system's dialogs. A disabled dialog is passed over because
  // a modal dialog disables its owner.
  if (GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, "#32770") == 0 && IsWindowEnabled(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  ScriptState* s = g_script;
  // Null while a step is running, so a tick that comes in through a message loop inside the step
  // does not start it a second time.
  if (!s) return;
  HWND dialog = InnermostDialog();
  if (!dialog) return;
  if (s->next < s->steps->size()) {
    // A step may open a nested dialog; keep the timer out of that one's first ticks.
    g_script = nullptr;
    bool done = (*s->steps)[s->next](dialog);
    g_script = s;
    if (done) {
      s->next++;
      s->run.stepsDone++;
      s->idleTicks = 0;
    } else if (++s->idleTicks > 200) {
      // Reached after 201 ticks, about six seconds at 30 ms. idleTicks keeps its value, so the
      // next tick that finds a dialog closes it without a further grace time.
      s->next = s->steps->size();  // a step that never succeeds ends the script
    }
    return;
  }
  // The script is through: what is still open after a grace time is closed.
  if (++s->idleTicks > 20) {
    s->run.closedByWatchdog++;
    EndDialog(dialog, -1);
    // Counting starts over, so that an owner dialog enabled by this close gets a grace time of its
    // own.
    s->idleTicks = 0;
  }
}

std::vector<std::string> g_clicks;

LRESULT CALLBACK TestHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is recorded and not passed on: DefWindowProc would start its move or size loop and
  // hold up the test. With wParam 2 and lParam 0x00640032 the entry reads "2 0x00640032".
  if (message == WM_NCLBUTTONDOWN) {
    char text[64];
    std::snprintf(text, sizeof text, "%u 0x%08lX", static_cast<unsigned>(wParam), static_cast<unsigned long>(lParam));
    g_clicks.push_back(text);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND InnermostDialog() {
  // Only the innermost of nested modal dialogs is enabled; its owners are not.
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

DialogRun RunDialogScript(const std::function<void()>& open, const std::vector<DialogStep>& steps) {
  ScriptState state;
  state.steps = &steps;
  // Kept so that a script run from inside a step of another one puts the outer state back.
  ScriptState* outer = g_script;
  g_script = &state;
  // Without a window the timer's messages go to this thread's queue, and the modal dialog's loop
  // dispatches them to ScriptTick. The script advances only while open() pumps messages.
  UINT_PTR timer = SetTimer(nullptr, 0, 30, ScriptTick);
  open();
  KillTimer(nullptr, timer);
  g_script = outer;
  return state.run;
}

HWND CreateHostWindow(const char* className) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = TestHostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);  // fails harmlessly when the class is there already
  return CreateWindowA(className, "Test host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, wc.hInstance,
                       nullptr);
}

HWND TestHostWindow() {
  // Made at the first call and returned again by later ones.
  static HWND window = CreateHostWindow("SightvantageTestHost");
  return window;
}

std::vector<std::string>& TestHostClicks() { return g_clicks; }

void ClickButton(HWND dialog, int id) {
  // Posted, not sent: the step returns before the dialog handles the click. If the click opens a
  // nested dialog, g_script is set again by then and the next steps can work on that dialog.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string ItemText(HWND dialog, int id) {
  // Longer texts are cut at 511 characters.
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::string DialogTitle(HWND dialog) {
  char text[256] = {};
  GetWindowTextA(dialog, text, sizeof text);
  return text;
}

DialogStep Type(int id, const char* text) {
  // A copy, because the step runs later, when the caller's pointer may no longer be valid.
  std::string typed = text;
  return [=](HWND d) {
    if (!IsWindowVisible(d)) return false;
    SetDlgItemTextA(d, id, typed.c_str());
    return true;
  };
}

DialogStep Click(int id) {
  return [=](HWND d) {
    ClickButton(d, id);
    return true;
  };
}

DialogStep WaitFor(const char* title) {
  std::string wanted = title;
  // Returns false until the title matches exactly; if it never does, the tick limit in ScriptTick
  // ends the script.
  return [=](HWND d) { return IsWindowVisible(d) && DialogTitle(d) == wanted; };
}

DialogStep Pause(DWORD ms) {
  auto start = std::make_shared<DWORD>(0);
  return [=](HWND) {
    if (!*start) *start = GetTickCount() | 1;
    return GetTickCount() - *start >= ms;
  };
}

RECT DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height) {
  // The dialog manager converts the position and the size each by itself.
  RECT at = {x, y, width, height};
  // After this call right and bottom hold the width and height in pixels, so they are added to the
  // position below. Converting x + width in one go can round differently: at a base unit of 6, x =
  // 1 and width = 1 each become 2 and end at 4, while 2 units together give 3.
  MapDialogRect(dialog, &at);
  return {at.left, at.top, at.left + at.right, at.top + at.bottom};
}

RECT ControlRect(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // Treats the rectangle as two points and moves them from screen to client coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// ---- Pictures: the screen under the dialog, as an uncompressed PNG.

namespace {

// Bitwise CRC-32, lowest bit first. The subtraction gives a mask of all ones when the low bit is
// set, so the polynomial is applied only then. The final inversion is left to the caller.
uint32_t Crc(const unsigned char* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// Highest byte first, as PNG and the zlib checksum want it: 200 becomes 00 00 00 C8.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the data alone, while the CRC covers the four type letters as well.
void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// rgb: rows top first, three bytes a pixel.
std::vector<unsigned char> EncodePng(int width, int height, const std::vector<unsigned char>& rgb) {
  // Each row gets a filter byte in front, so a picture of 2 by 1 pixels gives 7 bytes. The rows in
  // rgb have no padding.
  std::vector<unsigned char> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  // A stored block has a 16-bit length, so 100000 bytes become one block of 65535 and a last one
  // of 34465. The test for at == 0 lets empty input still produce its one last block, and the
  // break then ends the loop.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = raw.size() - at > 65535 ? 65535 : raw.size() - at;
    z.push_back(at + n == raw.size() ? 1 : 0);  // stored block, last or not
    z.push_back(static_cast<unsigned char>(n));
    z.push_back(static_cast<unsigned char>(n >> 8));
    // The length is repeated with its bits inverted, as the format demands: 7 is written as 07 00
    // F8 FF.
    z.push_back(static_cast<unsigned char>(~n));
    z.push_back(static_cast<unsigned char>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (n == 0) break;
  }
  // Adler-32 over the uncompressed bytes, filter bytes included; b goes into the high half.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  // Eight bits a channel, RGB colour, standard compression and filter methods, not interlaced.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace

int SaveDialogPicture(HWND dialog, const char* name) {
  // Other test programs show their dialogs on the same screen meanwhile:
  // this one goes on top of them for the picture.
  SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  // The drawing reaches the X server a little later.
  GdiFlush();
  Sleep(100);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  GdiFlush();
  Sleep(100);
  RECT r;
  GetWindowRect(dialog, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return 0;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel the rows need no padding, so the loop below can run through the picture
  // with a single index.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  // GDI may still hold the copy in its batch; it has to be finished before the bits are read
  // directly.
  GdiFlush();
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  const unsigned char* p = static_cast<const unsigned char*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    // The bitmap stores blue, green, red and an unused byte; PNG wants red first.
    rgb[i * 3] = p[i * 4 + 2];
    rgb[i * 3 + 1] = p[i * 4 + 1];
    rgb[i * 3 + 2] = p[i * 4];
  }
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // Relative to the current directory. The result is not checked, because the folder may exist
  // already; fopen shows whether it can be used.
  CreateDirectoryA("dialog-shots", nullptr);
  std::string path = std::string("dialog-shots\\") + name + ".png";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::vector<unsigned char> png = EncodePng(width, height, rgb);
  size_t written = std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  return written == png.size();
}

// ---- Layout.

namespace {

struct Child {
  HWND window;
  std::string cls;
  std::string text;
  LONG style;
  RECT rect;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
  auto* children = reinterpret_cast<std::vector<Child>*>(list);
  Child c;
  c.window = window;
  char buf[512] = {};
  GetClassNameA(window, buf, sizeof buf);
  c.cls = buf;
  // Clears the class name, so it cannot pass for the control's text.
  buf[0] = 0;
  GetWindowTextA(window, buf, sizeof buf);
  c.text = buf;
  c.style = GetWindowLongA(window, GWL_STYLE);
  c.rect = ControlRect(GetParent(window), window);
  // EnumChildWindows also visits the children of controls; only direct children of the dialog are
  // kept. Visibility is not looked at, so hidden controls take part in the checks too.
  if (GetParent(window) != GetAncestor(window, GA_ROOT)) return TRUE;  // the list view's header
  children->push_back(c);
  return TRUE;
}

// The low four bits of a button's style are its kind, a number and not separate flags, hence the
// comparison after masking.
bool IsGroupBox(const Child& c) { return _stricmp(c.cls.c_str(), "Button") == 0 && (c.style & 0x0F) == BS_GROUPBOX; }

std::string Name(const Child& c) { return c.cls + " \"" + c.text + "\" " + std::to_string(GetDlgCtrlID(c.window)); }

}  // namespace

std::vector<std::string> LayoutFaults(HWND dialog) {
  std::vector<Child> children;
  EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&children));
  std::vector<std::string> faults;
  RECT client;
  GetClientRect(dialog, &client);
  for (size_t i = 0; i < children.size(); ++i) {
    const Child& a = children[i];
    RECT inside;
    // A control from 190 to 210 in a client area 200 wide is cut to 190..200 and so differs. A
    // control of zero size has no intersection and is reported as well.
    if (!IntersectRect(&inside, &a.rect, &client) || !EqualRect(&inside, &a.rect))
      faults.push_back(Name(a) + " leaves the dialog");
    // Starting at i + 1 reports each pair once.
    for (size_t j = i + 1; j < children.size(); ++j) {
      const Child& b = children[j];
      RECT both;
      // Edges that merely touch do not count: one control ending at 50 and the next starting at 50
      // have an empty intersection.
      if (!IsGroupBox(a) && !IsGroupBox(b) && IntersectRect(&both, &a.rect, &b.rect))
        faults.push_back(Name(a) + " overlaps " + Name(b));
    }
    // The text must fit: on one line for labels and buttons, wrapped for the
    // multi-line statics (taller than a line).
    if (a.text.empty() || _stricmp(a.cls.c_str(), "Edit") == 0 || IsGroupBox(a)) continue;
    // A fresh device context has the system font, so the control's own font is selected before
    // measuring.
    HDC dc = GetDC(a.window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(a.window, WM_GETFONT, 0, 0)));
    int width = a.rect.right - a.rect.left;
    int height = a.rect.bottom - a.rect.top;
    int room = width;
    bool isButton = _stricmp(a.cls.c_str(), "Button") == 0;
    int kind = a.style & 0x0F;
    if (isButton && (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON))
      room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and its gap
    else if (isButton)
      room -= 4;
    RECT need = {0, 0, room, 0};
    // DT_CALCRECT measures without drawing. With DT_NOPREFIX an ampersand counts as a character,
    // so a mnemonic mark adds to the width.
    UINT format = DT_CALCRECT | DT_NOPREFIX;
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // With a font 13 pixels high, a static of 26 pixels is measured wrapped and one of 25 on a
    // single line.
    bool wrapped = !isButton && height >= 2 * tm.tmHeight;
    DrawTextA(dc, a.text.c_str(), -1, &need, format | (wrapped ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(a.window, dc);
    // Wrapped text gets here too when a single word is wider than the room, since DrawText then
    // widens the rectangle.
    if (need.right > room) faults.push_back(Name(a) + " is too narrow: needs " + std::to_string(need.right) +
                                            " of " + std::to_string(room) + " pixels");
    if (need.bottom > height)
      faults.push_back(Name(a) + " is too low: needs " + std::to_string(need.bottom) + " of " +
                       std::to_string(height) + " pixels");
  }
  return faults;
}
