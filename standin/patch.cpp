// The simulated clock, keyboard and cursor, and the redirection of the
// module's imports of them, so that a run is deterministic and a long pause
// between frames costs no real time.
#include <cctype>
#include <cmath>
#include <cstring>

#include "standin.h"

double g_clockMs = 0;
SHORT g_keyState[256];
int g_cursorX = 320;
int g_cursorY = 240;

namespace {

DWORD WINAPI StandinTimeGetTime() {
  double ms = std::floor(g_clockMs + 0.5);
  double wrapped = std::fmod(ms, 4294967296.0);
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<DWORD>(wrapped);
}

SHORT KeyDown(int vk) { return (vk >= 0 && vk < 256 && (g_keyState[vk] & 0x8000)) ? SHORT(0x8000) : SHORT(0); }

SHORT WINAPI StandinGetAsyncKeyState(int vk) {
  switch (vk) {
    case VK_SHIFT: return SHORT(KeyDown(VK_SHIFT) | KeyDown(VK_LSHIFT) | KeyDown(VK_RSHIFT));
    case VK_CONTROL: return SHORT(KeyDown(VK_CONTROL) | KeyDown(VK_LCONTROL) | KeyDown(VK_RCONTROL));
    case VK_MENU: return SHORT(KeyDown(VK_MENU) | KeyDown(VK_LMENU) | KeyDown(VK_RMENU));
  }
  return KeyDown(vk);
}

SHORT WINAPI StandinGetKeyState(int vk) { return StandinGetAsyncKeyState(vk); }

BOOL WINAPI StandinGetCursorPos(POINT* p) {
  if (!p) return FALSE;
  p->x = g_cursorX;
  p->y = g_cursorY;
  return TRUE;
}

BOOL WINAPI StandinSetCursorPos(int x, int y) {
  g_cursorX = x;
  g_cursorY = y;
  return TRUE;
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// 1 patched, 0 not imported, -1 found but not writable.
int PatchImport(HMODULE module, const char* dll, const char* function, void* replacement) {
  uint8_t* base = reinterpret_cast<uint8_t*>(module);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
  const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return 0;
  HMODULE target = GetModuleHandleA(dll);
  FARPROC real = target ? GetProcAddress(target, function) : nullptr;
  int result = 0;
  for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       d->Name != 0; ++d) {
    if (!SameName(reinterpret_cast<const char*>(base + d->Name), dll)) continue;
    IMAGE_THUNK_DATA32* iat = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
    const IMAGE_THUNK_DATA32* names =
        d->OriginalFirstThunk ? reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk) : nullptr;
    for (int i = 0; iat[i].u1.Function != 0; ++i) {
      bool match = false;
      if (names && !(names[i].u1.Ordinal & IMAGE_ORDINAL_FLAG32)) {
        const IMAGE_IMPORT_BY_NAME* byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
        match = std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0;
      } else if (real) {
        match = iat[i].u1.Function == reinterpret_cast<DWORD>(real);
      }
      if (!match) continue;
      DWORD old;
      if (!VirtualProtect(&iat[i], sizeof iat[i], PAGE_READWRITE, &old)) return -1;
      iat[i].u1.Function = reinterpret_cast<DWORD>(replacement);
      VirtualProtect(&iat[i], sizeof iat[i], old, &old);
      result = 1;
    }
  }
  return result;
}

}  // namespace

int RedirectImport(HMODULE module, const char* dll, const char* function, void* replacement) {
  return PatchImport(module, dll, function, replacement);
}

void PatchModuleImports(HMODULE module, const char* tag) {
  struct Patch {
    const char* dll;
    const char* function;
    void* replacement;
    bool required;
  };
  const Patch patches[] = {
      {"winmm.dll", "timeGetTime", reinterpret_cast<void*>(StandinTimeGetTime), true},
      {"user32.dll", "GetAsyncKeyState", reinterpret_cast<void*>(StandinGetAsyncKeyState), true},
      {"user32.dll", "GetKeyState", reinterpret_cast<void*>(StandinGetKeyState), false},
      {"user32.dll", "GetCursorPos", reinterpret_cast<void*>(StandinGetCursorPos), false},
      {"user32.dll", "SetCursorPos", reinterpret_cast<void*>(StandinSetCursorPos), false},
  };
  for (const Patch& p : patches) {
    int r = PatchImport(module, p.dll, p.function, p.replacement);
    if (r == 1)
      Rec("patch %s!%s ok%s", p.dll, p.function, tag);
    else if (r == 0)
      Rec("patch %s!%s %s%s", p.dll, p.function, p.required ? "failed not-imported" : "not-imported", tag);
    else
      Rec("patch %s!%s failed not-writable%s", p.dll, p.function, tag);
  }
}
