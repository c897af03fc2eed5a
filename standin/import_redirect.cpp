// Redirection of the module's imports for the injected situations. The
// module calls SetWindowsHookExA and DirectInput8Create from its DllMain,
// before LoadLibrary returns, so those are redirected in the exporting
// DLLs' export tables while the loader binds the module, and put back right
// after; everything else goes through the module's import table once it is
// loaded, as the clock does.
#include <cstdio>
#include <cstring>

#include "inject.h"
#include "standin.h"

namespace {

const int kRedirectCapacity = 32;

struct ExportPatch {
  DWORD* slot;
  DWORD saved;
};
ExportPatch g_exportPatches[kRedirectCapacity];
int g_exportPatchCount = 0;

char g_modulePath[MAX_PATH * 2];  // of the image being loaded
// The images of the module loaded (a second copy under another name has
// its own), by their address ranges.
struct ImageRange {
  uintptr_t start;
  uintptr_t end;
};
const int kImageCapacity = 4;
ImageRange g_images[kImageCapacity];
int g_unloading = 0;

void AddImage(const uint8_t* base) {
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const uintptr_t start = reinterpret_cast<uintptr_t>(base);
  for (ImageRange& r : g_images)
    if (r.start == start) return;
  for (ImageRange& r : g_images)
    if (!r.start) {
      r = {start, start + nt->OptionalHeader.SizeOfImage};
      return;
    }
}

// The export table entry of a named export, or null.
DWORD* ExportSlot(HMODULE dll, const char* name) {
  uint8_t* base = reinterpret_cast<uint8_t*>(dll);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (dir.VirtualAddress == 0) return nullptr;
  const IMAGE_EXPORT_DIRECTORY* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  const WORD* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  DWORD* functions = reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    if (std::strcmp(reinterpret_cast<const char*>(base + names[i]), name) == 0) return &functions[ordinals[i]];
  return nullptr;
}

bool WriteSlot(DWORD* slot, DWORD value) {
  DWORD old;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old, &old);
  return true;
}

// The loader finds base + entry; on a 32-bit image the sum wraps, so any
// address can stand there.
void RedirectExport(const RedirectEntry& e) {
  HMODULE dll = LoadLibraryA(e.dll);
  DWORD* slot = dll ? ExportSlot(dll, e.function) : nullptr;
  if (!slot || g_exportPatchCount >= kRedirectCapacity) {
    Rec("redirect %s!%s failed not-exported", e.dll, e.function);
    return;
  }
  *e.real = reinterpret_cast<void*>(GetProcAddress(dll, e.function));
  ExportPatch& p = g_exportPatches[g_exportPatchCount];
  p.slot = slot;
  p.saved = *slot;
  if (!WriteSlot(slot, reinterpret_cast<DWORD>(e.replacement) - reinterpret_cast<DWORD>(dll))) {
    Rec("redirect %s!%s failed not-writable", e.dll, e.function);
    return;
  }
  ++g_exportPatchCount;
  Rec("redirect %s!%s at-load", e.dll, e.function);
}

void RedirectInImportTable(HMODULE module, const RedirectEntry& e) {
  HMODULE dll = GetModuleHandleA(e.dll);
  if (!*e.real) *e.real = dll ? reinterpret_cast<void*>(GetProcAddress(dll, e.function)) : nullptr;
  int r = RedirectImport(module, e.dll, e.function, e.replacement);
  Rec("redirect %s!%s %s", e.dll, e.function, r == 1 ? "ok" : r == 0 ? "not-imported" : "failed not-writable");
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

int StartupRedirects(RedirectEntry* out, int capacity) {
  int n = StartupFaultRedirects(out, capacity);
  n += JoystickRedirects(out + n, capacity - n);
  n += RegistryReadOnlyRedirects(out + n, capacity - n);
  return n;
}

int LaterRedirects(RedirectEntry* out, int capacity) {
  int n = FaultRedirects(out, capacity);
  n += FileFaultRedirects(out + n, capacity - n);
  n += SoundRedirects(out + n, capacity - n);
  return n;
}

}  // namespace

void RedirectBeforeLoad(const char* modulePath) {
  std::snprintf(g_modulePath, sizeof g_modulePath, "%s", modulePath);
  RedirectEntry entries[kRedirectCapacity];
  int n = StartupRedirects(entries, kRedirectCapacity);
  for (int i = 0; i < n; ++i) RedirectExport(entries[i]);
}

void RedirectAfterLoad(HMODULE module) {
  // Other DLLs that the module pulled in keep what they were bound to; the
  // replacements pass on every call that is not the module's.
  for (int i = g_exportPatchCount - 1; i >= 0; --i) WriteSlot(g_exportPatches[i].slot, g_exportPatches[i].saved);
  g_exportPatchCount = 0;
  g_modulePath[0] = 0;
  if (!module) return;
  AddImage(reinterpret_cast<const uint8_t*>(module));
  RedirectEntry entries[kRedirectCapacity];
  int n = LaterRedirects(entries, kRedirectCapacity);
  for (int i = 0; i < n; ++i) RedirectInImportTable(module, entries[i]);
}

int CalledFromModule(const void* returnAddress) {
  uintptr_t a = reinterpret_cast<uintptr_t>(returnAddress);
  for (const ImageRange& r : g_images)
    if (r.start && a >= r.start && a < r.end) return 1;
  // Inside DllMain the loading image's handle is not known yet: find it by path.
  HMODULE m = nullptr;
  char path[MAX_PATH * 2];
  if (!g_modulePath[0] ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(returnAddress), &m) ||
      !GetModuleFileNameA(m, path, sizeof path) || lstrcmpiA(BaseName(path), BaseName(g_modulePath)) != 0)
    return 0;
  AddImage(reinterpret_cast<const uint8_t*>(m));
  return 1;
}

void UnloadStarting() { g_unloading = 1; }

void UnloadEnded(HMODULE module) {
  g_unloading = 0;
  for (ImageRange& r : g_images)
    if (r.start == reinterpret_cast<uintptr_t>(module)) r = {0, 0};
}

int ModuleUnloading() { return g_unloading; }
