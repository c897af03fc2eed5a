#include "win32/key_state_mock.h"

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

typedef SHORT(WINAPI* KeyStateFunction)(int);
KeyStateFunction g_realKeyState;
KeyStateFunction g_realAsyncKeyState;
int g_mocking;
uint8_t g_thread[256], g_async[256];

SHORT WINAPI MockKeyState(int vk) {
  if (!g_mocking) return g_realKeyState(vk);
  return vk >= 0 && vk < 256 && g_thread[vk] ? SHORT(0x8000) : SHORT(0);
}
SHORT WINAPI MockAsyncKeyState(int vk) {
  if (!g_mocking) return g_realAsyncKeyState(vk);
  return vk >= 0 && vk < 256 && g_async[vk] ? SHORT(0x8000) : SHORT(0);
}

int SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return 0;
  return *a == *b;
}

// Puts replacement into this program's import slot of user32's function;
// returns what the slot held, or null when it imports no such function.
void* Redirect(const char* function, void* replacement) {
  uint8_t* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
  const IMAGE_NT_HEADERS* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       d->Name != 0; ++d) {
    if (!SameText(reinterpret_cast<const char*>(base + d->Name), "user32.dll")) continue;
    const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const IMAGE_IMPORT_BY_NAME* n = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(n->Name), function) != 0) continue;
      DWORD old = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<uintptr_t>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return previous;
    }
  }
  return nullptr;
}

}  // namespace

void UseMockKeyState() {
  if (!g_realKeyState) {
    g_realKeyState = reinterpret_cast<KeyStateFunction>(Redirect("GetKeyState", reinterpret_cast<void*>(MockKeyState)));
    g_realAsyncKeyState =
        reinterpret_cast<KeyStateFunction>(Redirect("GetAsyncKeyState", reinterpret_cast<void*>(MockAsyncKeyState)));
  }
  std::memset(g_thread, 0, sizeof g_thread);
  std::memset(g_async, 0, sizeof g_async);
  g_mocking = g_realKeyState != nullptr && g_realAsyncKeyState != nullptr;
}

void StopMockKeyState() { g_mocking = 0; }

void SetMockKeyHeld(int vk, int threadState, int asyncState) {
  if (vk < 0 || vk >= 256) return;
  g_thread[vk] = threadState ? 1 : 0;
  g_async[vk] = asyncState ? 1 : 0;
}
