// The platform seam on real Windows: host memory is this process's memory.
#include <windows.h>
#include <cstdio>
#include <cstring>

#include "host/host_records.h"
#include "host/platform.h"

static_assert(sizeof(void*) == 4, "the module is a 32-bit library");

uint32_t PlatformTimeMs() { return timeGetTime(); }
int PlatformShiftDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? 1 : 0; }
int PlatformControlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) ? 1 : 0; }
int PlatformAltDown() { return (GetAsyncKeyState(VK_MENU) & 0x8000) ? 1 : 0; }

int PlatformCursorPos(int* x, int* y) {
  POINT p;
  if (!GetCursorPos(&p)) return 0;
  *x = p.x;
  *y = p.y;
  return 1;
}

int PlatformCursorInClient(WindowHandle window, int* x, int* y) {
  POINT p;
  if (!GetCursorPos(&p) || !ScreenToClient(reinterpret_cast<HWND>(window), &p)) return 0;
  *x = p.x;
  *y = p.y;
  return 1;
}

int PlatformClientSize(WindowHandle window, int* width, int* height) {
  RECT r;
  if (!GetClientRect(reinterpret_cast<HWND>(window), &r)) return 0;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return 1;
}

int PlatformWindowClass(WindowHandle window, char* buf, int size) {
  if (size <= 0) return 0;
  buf[0] = 0;
  return GetClassNameA(reinterpret_cast<HWND>(window), buf, size) > 0 ? 1 : 0;
}

void PlatformCaptureMouse(WindowHandle window) { SetCapture(reinterpret_cast<HWND>(window)); }
void PlatformReleaseMouse() { ReleaseCapture(); }

int HostIsReadable(HostAddress address, uint32_t size) {
  return address != 0 && !IsBadReadPtr(reinterpret_cast<const void*>(address), size);
}

int HostReadableExtent(HostAddress address, uint64_t* lo, uint64_t* hi) {
  MEMORY_BASIC_INFORMATION m;
  if (address == 0 || VirtualQuery(reinterpret_cast<const void*>(address), &m, sizeof m) != sizeof m) return 0;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  // A guard page is unreadable to IsBadReadPtr until it has been touched once.
  if (m.State != MEM_COMMIT || (m.Protect & readable) == 0 || (m.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0)
    return 0;
  *lo = reinterpret_cast<uintptr_t>(m.BaseAddress);
  *hi = *lo + m.RegionSize;
  return 1;
}

int HostRead(HostAddress address, void* out, uint32_t size) {
  std::memcpy(out, reinterpret_cast<const void*>(address), size);
  return 1;
}

int HostWrite(HostAddress address, const void* in, uint32_t size) {
  std::memcpy(reinterpret_cast<void*>(address), in, size);
  return 1;
}

uint32_t HostReadU32(HostAddress address) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(address), 4);
  return v;
}

void HostPrefetch(HostAddress address) { __builtin_prefetch(reinterpret_cast<const void*>(address)); }
int HostPrefetchHelps() { return 1; }

typedef uint32_t(__stdcall* HostFn0)();
typedef uint32_t(__stdcall* HostFn1)(uint32_t);
typedef uint32_t(__stdcall* HostFn2)(uint32_t, uint32_t);
typedef void(__stdcall* HostLookupFn)(HostVar*);

uint32_t HostCall0(HostAddress function) { return reinterpret_cast<HostFn0>(function)(); }
uint32_t HostCall1(HostAddress function, uint32_t a) { return reinterpret_cast<HostFn1>(function)(a); }
uint32_t HostCall2(HostAddress function, uint32_t a, uint32_t b) {
  return reinterpret_cast<HostFn2>(function)(a, b);
}
void HostCallLookup(HostAddress function, HostVar* var) { reinterpret_cast<HostLookupFn>(function)(var); }

HostAddress HostModuleExport(const char* moduleName, const char* exportName) {
  HMODULE module = GetModuleHandleA(moduleName);
  if (!module) return 0;
  return reinterpret_cast<HostAddress>(GetProcAddress(module, exportName));
}

int RegistryRead(RegistryRequest* request) {
  HKEY key;
  if (RegOpenKeyExA(reinterpret_cast<HKEY>(static_cast<uintptr_t>(request->rootKey)), request->keyPath, 0,
                    KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return 0;
  char buffer[256];
  DWORD size = sizeof buffer;
  LONG status = RegQueryValueExA(key, request->valueName, nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 0;
  // The stored text need not carry its terminator; 256 characters do not fit.
  if (size == 0 || buffer[size - 1] != 0) {
    if (size >= sizeof buffer) return 0;
    buffer[size] = 0;
  }
  std::snprintf(request->text, sizeof request->text, "%s", buffer);
  return 1;
}

int RegistryWrite(const RegistryRequest* request) {
  HKEY root = reinterpret_cast<HKEY>(static_cast<uintptr_t>(request->rootKey));
  HKEY key;
  if (RegOpenKeyExA(root, request->keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyExA(root, request->keyPath, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 0;
  LONG status = RegSetValueExA(key, request->valueName, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(request->text),
                               static_cast<DWORD>(std::strlen(request->text) + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}
