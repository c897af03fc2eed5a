// File operations that fail other than by a full disk: the replace of a
// file by its new copy refused (a virus scanner holding the old one), and
// files held open by another program without sharing.
#include <cstdio>
#include <cstring>

#include "inject.h"
#include "standin.h"

namespace {

typedef BOOL(WINAPI* MoveFileExAFn)(LPCSTR, LPCSTR, DWORD);
typedef BOOL(WINAPI* MoveFileAFn)(LPCSTR, LPCSTR);
typedef BOOL(WINAPI* ReplaceFileAFn)(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID);
void* g_realMoveFileExA;
void* g_realMoveFileA;
void* g_realReplaceFileA;

// A path under the root folder by its name there: records stay the same
// whichever folder a run has.
const char* RootRelative(const char* path) {
  size_t n = std::strlen(g_rootDir);
  if (path && n && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path, static_cast<int>(n), g_rootDir,
                                  static_cast<int>(n)) == CSTR_EQUAL &&
      path[n] == '\\')
    return path + n + 1;
  return path ? path : "";
}

// A replace is refused when there is a file to replace.
bool Refused(const char* function, const char* from, const char* to) {
  if (!to || GetFileAttributesA(to) == INVALID_FILE_ATTRIBUTES) return false;
  char qf[MAX_PATH * 4], qt[MAX_PATH * 4];
  QuoteText(RootRelative(from), qf, sizeof qf);
  QuoteText(RootRelative(to), qt, sizeof qt);
  Rec("fault replace refused %s %s %s", function, qf, qt);
  SetLastError(ERROR_SHARING_VIOLATION);
  return true;
}

BOOL WINAPI RefusingMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if ((flags & MOVEFILE_REPLACE_EXISTING) && Refused("MoveFileExA", from, to)) return FALSE;
  return reinterpret_cast<MoveFileExAFn>(g_realMoveFileExA)(from, to, flags);
}

BOOL WINAPI RefusingMoveFileA(LPCSTR from, LPCSTR to) {
  return reinterpret_cast<MoveFileAFn>(g_realMoveFileA)(from, to);  // never replaces
}

BOOL WINAPI RefusingReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID e1,
                                 LPVOID e2) {
  if (Refused("ReplaceFileA", replacement, replaced)) return FALSE;
  return reinterpret_cast<ReplaceFileAFn>(g_realReplaceFileA)(replaced, replacement, backup, flags, e1, e2);
}

// Files held open without sharing, as another program holds them.
struct HeldFile {
  char name[MAX_PATH];
  HANDLE handle;
};
const int kHeldCapacity = 8;
HeldFile g_held[kHeldCapacity];

HeldFile* Held(const char* name) {
  for (HeldFile& h : g_held)
    if (h.handle && lstrcmpiA(h.name, name) == 0) return &h;
  return nullptr;
}

}  // namespace

int FileFaultRedirects(RedirectEntry* out, int capacity) {
  if (!g_inject.failReplace || capacity < 3) return 0;
  out[0] = {"kernel32.dll", "MoveFileExA", reinterpret_cast<void*>(RefusingMoveFileExA), &g_realMoveFileExA};
  out[1] = {"kernel32.dll", "MoveFileA", reinterpret_cast<void*>(RefusingMoveFileA), &g_realMoveFileA};
  out[2] = {"kernel32.dll", "ReplaceFileA", reinterpret_cast<void*>(RefusingReplaceFileA), &g_realReplaceFileA};
  return 3;
}

int CmdLockFile(const char* name) {
  if (Held(name)) return 0;
  HeldFile* free = nullptr;
  for (HeldFile& h : g_held)
    if (!h.handle && !free) free = &h;
  if (!free) return 0;
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, name);
  HANDLE f = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  std::snprintf(free->name, sizeof free->name, "%s", name);
  free->handle = f;
  Rec("lock-file %s held", name);
  return 1;
}

int CmdUnlockFile(const char* name) {
  HeldFile* h = Held(name);
  if (!h) return 0;
  CloseHandle(h->handle);
  h->handle = nullptr;
  Rec("unlock-file %s released", name);
  return 1;
}
