// A registry key the module cannot write, as under an account without the
// rights: its imports of RegCreateKeyExA and RegSetValueExA are redirected
// to functions that refuse. Reading is left alone.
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

const char* Outcome(int r) { return r == 1 ? "ok" : r == 0 ? "not-imported" : "not-writable"; }

}  // namespace

void DenyRegistryWrites(HMODULE module) {
  int create = RedirectImport(module, "advapi32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(DeniedRegCreateKeyExA));
  int set = RedirectImport(module, "advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(DeniedRegSetValueExA));
  Rec("registry-deny-write RegCreateKeyExA=%s RegSetValueExA=%s", Outcome(create), Outcome(set));
}
