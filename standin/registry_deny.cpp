// A registry key the module cannot write, as under an account without the
// rights: its imports of RegCreateKeyExA and RegSetValueExA are redirected
// to functions that refuse. Reading is left alone.
// Or a key that can be read but not written (a locked-down account): every
// open by the module that asks for write rights is refused with access
// denied, from its DllMain on; an open for reading works.
#include <cstdio>

#include "inject.h"
#include "standin.h"

namespace {

void RecordDenied(const char* function, const char* name) {
  char quoted[700];
  QuoteText(name, quoted, sizeof quoted);
  Rec("registry-write-denied %s %s", function, quoted);
}

LONG WINAPI DeniedRegSetValueExA(HKEY, LPCSTR name, DWORD, DWORD, const BYTE*, DWORD) {
  RecordDenied("RegSetValueExA", name);
  return ERROR_ACCESS_DENIED;
}

LONG WINAPI DeniedRegCreateKeyExA(HKEY, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, const SECURITY_ATTRIBUTES*,
                                  PHKEY result, LPDWORD disposition) {
  if (result) *result = nullptr;
  if (disposition) *disposition = 0;
  RecordDenied("RegCreateKeyExA", subKey);
  return ERROR_ACCESS_DENIED;
}

typedef LONG(WINAPI* RegOpenKeyExAFn)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
typedef LONG(WINAPI* RegCreateKeyExAFn)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, const SECURITY_ATTRIBUTES*, PHKEY,
                                        LPDWORD);
void* g_realRegOpenKeyExA;
void* g_realRegCreateKeyExA;

const REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER |
                            GENERIC_WRITE | GENERIC_ALL;

void RecordOpen(const char* function, const char* subKey, REGSAM access, LONG result) {
  char quoted[700];
  QuoteText(subKey ? subKey : "", quoted, sizeof quoted);
  char outcome[32];
  if (result == ERROR_SUCCESS)
    std::snprintf(outcome, sizeof outcome, "ok");
  else if (result == ERROR_ACCESS_DENIED)
    std::snprintf(outcome, sizeof outcome, "denied");
  else
    std::snprintf(outcome, sizeof outcome, "result=%ld", static_cast<long>(result));
  Rec("registry-read-only %s %s access=0x%lX %s", function, quoted, static_cast<unsigned long>(access), outcome);
}

// Read rights for what a read-only open may keep (MAXIMUM_ALLOWED gives
// the reading rights there are).
REGSAM ReadRights(REGSAM access) { return (access & MAXIMUM_ALLOWED) ? KEY_READ : access; }

LONG WINAPI ReadOnlyRegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  RegOpenKeyExAFn real = reinterpret_cast<RegOpenKeyExAFn>(g_realRegOpenKeyExA);
  if (!CalledFromModule(__builtin_return_address(0))) return real(root, subKey, options, access, result);
  LONG r = ERROR_ACCESS_DENIED;
  if (access & kWriteRights) {
    if (result) *result = nullptr;
  } else {
    r = real(root, subKey, options, ReadRights(access), result);
  }
  RecordOpen("RegOpenKeyExA", subKey, access, r);
  return r;
}

// Creating needs write rights on the parent: only an existing key opens,
// and only for reading.
LONG WINAPI ReadOnlyRegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                                    const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
  if (!CalledFromModule(__builtin_return_address(0)))
    return reinterpret_cast<RegCreateKeyExAFn>(g_realRegCreateKeyExA)(root, subKey, reserved, cls, options, access,
                                                                      security, result, disposition);
  LONG r = ERROR_ACCESS_DENIED;
  if (result) *result = nullptr;
  if (!(access & kWriteRights)) {
    r = reinterpret_cast<RegOpenKeyExAFn>(g_realRegOpenKeyExA)(root, subKey, 0, ReadRights(access), result);
    if (r == ERROR_FILE_NOT_FOUND) r = ERROR_ACCESS_DENIED;
    if (r == ERROR_SUCCESS && disposition) *disposition = REG_OPENED_EXISTING_KEY;
  }
  RecordOpen("RegCreateKeyExA", subKey, access, r);
  return r;
}

const char* Outcome(int r) { return r == 1 ? "ok" : r == 0 ? "not-imported" : "not-writable"; }

}  // namespace

void DenyRegistryWrites(HMODULE module, const char* tag) {
  int create = RedirectImport(module, "advapi32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(DeniedRegCreateKeyExA));
  int set = RedirectImport(module, "advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(DeniedRegSetValueExA));
  Rec("registry-deny-write RegCreateKeyExA=%s RegSetValueExA=%s%s", Outcome(create), Outcome(set), tag);
}

int RegistryReadOnlyRedirects(RedirectEntry* out, int capacity) {
  if (!g_inject.registryReadOnly || capacity < 2) return 0;
  out[0] = {"advapi32.dll", "RegOpenKeyExA", reinterpret_cast<void*>(ReadOnlyRegOpenKeyExA), &g_realRegOpenKeyExA};
  out[1] = {"advapi32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(ReadOnlyRegCreateKeyExA),
            &g_realRegCreateKeyExA};
  return 2;
}
