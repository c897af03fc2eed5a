// Loading and unloading the module, its registry key and the files of the
// root folder.
#include <cstdio>
#include <cstring>

#include "inject.h"
#include "scenario.h"

namespace {

// One path under HKEY_LOCAL_MACHINE serves the registry commands as well as the record made on
// unload, so a script names values only and cannot reach another key from here.
const char kSettingsKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Sightvantage";

// ---- load and unload ----
void RecordRegistry();
struct LinkageCall {
  void (*entry)();
};
void CallLinkageEntry(void* arg) { static_cast<LinkageCall*>(arg)->entry(); }

// Reads the image size from the PE headers of the mapped module and tests a half-open range: with
// base 10000000 and size 5000 (hex), 10004FFF is inside and 10005000 is not. The casts of pointers
// to uint32_t hold in a 32-bit build only.
bool InsideModule(HMODULE m, uint32_t address) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(m);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  uint32_t start = reinterpret_cast<uint32_t>(base);
  return address >= start && address < start + nt->OptionalHeader.SizeOfImage;
}

// A second image of the module under another file name (a backup copy
// left in the Modules folder): its own hooks, redirections and Linkage.
struct ExtraImage {
  char file[MAX_PATH];  // relative to the root folder
  HMODULE module;
};
const int kExtraCapacity = 3;
ExtraImage g_extras[kExtraCapacity];

ExtraImage* FindExtra(const char* file) {
  for (ExtraImage& e : g_extras)
    if (e.module && lstrcmpiA(e.file, file) == 0) return &e;
  return nullptr;
}

// Loads file (relative to the root) as the host loads a module; tag names
// the image in the record lines ("" for the module's own file).
HMODULE LoadImage(const char* file, const char* tag) {
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, file);
  if (InjectActive()) RedirectBeforeLoad(path);
  HMODULE module = LoadLibraryA(path);
  if (InjectActive()) RedirectAfterLoad(module);
  if (!module) {
    Rec("load failed error=%lu%s", GetLastError(), tag);
    return nullptr;
  }
  Rec("load ok%s", tag);
  uint32_t* import = reinterpret_cast<uint32_t*>(GetProcAddress(module, "ImportTable"));
  uint32_t* linkage = reinterpret_cast<uint32_t*>(GetProcAddress(module, "Linkage"));
  char importText[64] = "missing", linkageText[160] = "missing";
  if (import && !IsBadReadPtr(import, 16))
    std::snprintf(importText, sizeof importText, "%08X %08X %08X %08X", import[0], import[1], import[2], import[3]);
  if (linkage && !IsBadReadPtr(linkage, 28))
    std::snprintf(linkageText, sizeof linkageText, "%08X init=%s shutdown=%s %08X %08X %08X %08X", linkage[0],
                  linkage[1] ? (InsideModule(module, linkage[1]) ? "set" : "outside") : "null",
                  linkage[2] ? (InsideModule(module, linkage[2]) ? "set" : "outside") : "null", linkage[3],
                  linkage[4], linkage[5], linkage[6]);
  Rec("exports ImportTable %s Linkage %s%s", importText, linkageText, tag);

  // The host may call the two entries whenever it likes.
  if (linkage && !IsBadReadPtr(linkage, 28)) {
    const char* names[2] = {"linkage-init", "linkage-shutdown"};
    for (int i = 0; i < 2; ++i) {
      uint32_t entry = linkage[1 + i];
      if (entry == 0 || !InsideModule(module, entry)) continue;
      LinkageCall call = {reinterpret_cast<void (*)()>(entry)};
      if (GuardedCall(CallLinkageEntry, &call, names[i])) Rec("%s called ok%s", names[i], tag);
    }
  }

  if (import && !IsBadWritePtr(import, 8) && !g_options.noPanelTable) {
    import[1] = reinterpret_cast<uint32_t>(PanelTable());
    Rec("import-table panel-table written%s", tag);
  }
  if (!g_options.noPatch) PatchModuleImports(module, tag);
  if (g_options.registryDenyWrite) DenyRegistryWrites(module, tag);
  PumpMessages();
  return module;
}

// FreeLibrary, then the registry and the key file are recorded.
void UnloadImage(HMODULE module, const char* tag) {
  UnloadStarting();
  BOOL ok = FreeLibrary(module);
  UnloadEnded(module);
  Rec(ok ? "unload ok%s" : "unload failed%s", tag);
  // A hook left behind would now point into freed code.
  PostMessageA(g_childWindow, WM_NULL, 0, 0);
  PumpMessages();
  RecordRegistry();
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\Sightvantage2004.cfg", g_rootDir);
  DWORD attributes = GetFileAttributesA(path);
  Rec("keyfile %s", attributes == INVALID_FILE_ATTRIBUTES ? "absent" : "present");
}

void ImageTag(const char* file, char* out, int size) {
  char quoted[MAX_PATH * 4];
  QuoteText(file, quoted, sizeof quoted);
  std::snprintf(out, size, " image=%s", quoted);
}

int Load(const Line& l, int first) {
  if (l.count == first) {
    if (g_module) {
      Rec("load skipped already-loaded");
      return 1;
    }
    g_module = LoadImage(g_options.moduleFile, "");
    return 1;
  }
  const char* file = l.token[first];
  if (lstrcmpiA(file, g_options.moduleFile) == 0) return Bad("load: FILE is the module's own file");
  char tag[MAX_PATH * 4 + 16];
  ImageTag(file, tag, sizeof tag);
  if (FindExtra(file)) {
    Rec("load skipped already-loaded%s", tag);
    return 1;
  }
  ExtraImage* slot = nullptr;
  for (ExtraImage& e : g_extras)
    if (!e.module && !slot) slot = &e;
  if (!slot) return Bad("load: three other images are loaded already");
  HMODULE module = LoadImage(file, tag);
  if (!module) return 1;
  std::snprintf(slot->file, sizeof slot->file, "%s", file);
  slot->module = module;
  return 1;
}

// Writes one line per value, in enumeration order, up to the first index that gives an error. A
// missing key is a normal outcome with a line of its own.
void RecordRegistry() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    Rec("registry-key absent");
    return;
  }
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  Rec("registry-key present values=%lu", static_cast<unsigned long>(values));
  for (DWORD i = 0;; ++i) {
    char name[400];
    BYTE data[1200];
    // One byte of the buffer is held back for the terminator added below: a value of 1199 bytes
    // still fits and its zero goes to data[1199].
    DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
    LONG r = RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
    bool fits = r == ERROR_SUCCESS;
    // The value is too big for the buffer. Asking again without a buffer yields its type and true
    // size; nameSize must be reset first, since the call before used it for output.
    if (r == ERROR_MORE_DATA) {
      nameSize = sizeof name;
      r = RegEnumValueA(key, i, name, &nameSize, nullptr, &type, nullptr, &dataSize);
    }
    if (r != ERROR_SUCCESS) break;
    // Registry strings need not be stored with a terminator, so one is added before the data is
    // printed as text. When the data did not fit, only its size is printed.
    data[fits ? dataSize : 0] = 0;
    if (!fits) {
      Rec("registry %s=type:%lu bytes=%lu", name, static_cast<unsigned long>(type), static_cast<unsigned long>(dataSize));
    } else if (type == REG_SZ) {
      Rec("registry %s=%s", name, reinterpret_cast<char*>(data));
    } else if (type == REG_DWORD && dataSize == 4) {
      // Copied out because a byte buffer promises no alignment for a DWORD. A REG_DWORD of another
      // size falls through to the type and size line.
      DWORD v;
      std::memcpy(&v, data, 4);
      Rec("registry %s=dword:%lu", name, static_cast<unsigned long>(v));
    } else {
      Rec("registry %s=type:%lu bytes=%lu", name, static_cast<unsigned long>(type),
          static_cast<unsigned long>(dataSize));
    }
  }
  RegCloseKey(key);
}

int RecordRegistryLine(const Line&, int) {
  RecordRegistry();
  return 1;
}

int Unload(const Line& l, int first) {
  if (l.count == first) {
    UnloadModule();
    return 1;
  }
  char tag[MAX_PATH * 4 + 16];
  ImageTag(l.token[first], tag, sizeof tag);
  ExtraImage* e = FindExtra(l.token[first]);
  if (!e) {
    Rec("unload skipped not-loaded%s", tag);
    return 1;
  }
  HMODULE module = e->module;
  e->module = nullptr;
  UnloadImage(module, tag);
  return 1;
}

// ---- registry ----
int RegistryClear(const Line&, int) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    // Deleting a value moves the others down, so index 0 is asked for until none is left. Leaving
    // the loop on a failed delete matters, or the same value would come back forever.
    for (;;) {
      char name[400];
      DWORD size = sizeof name;
      if (RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (RegDeleteValueA(key, name) != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
  }
  // RegDeleteKeyA refuses a key that has subkeys, and that is recorded as "failed". A key that was
  // not there counts as "ok", so the command can be repeated.
  LONG r = RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSettingsKey);
  Rec("registry-clear %s", r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? "ok" : "failed");
  return 1;
}

// Creates the key when it is missing, so a script can set values before the module has ever run.
// The size is in bytes and, for text, has to include the terminator; failures go to the record and
// do not stop the script.
void RegistrySet(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    Rec("registry-set %s failed", name);
    return;
  }
  if (RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    Rec("registry-set %s failed", name);
  RegCloseKey(key);
}

int RegistrySetText(const Line& l, int first) {
  const char* value = l.count > first + 1 ? l.rest[first + 1] : "";
  // The terminator is counted: "abc" is stored as 4 bytes.
  RegistrySet(l.token[first], REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
  return 1;
}

int RegistrySetDword(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first + 1], &n)) return 0;
  // A negative number wraps to its unsigned form, so -1 is stored as 4294967295.
  DWORD v = static_cast<DWORD>(n);
  RegistrySet(l.token[first], REG_DWORD, &v, 4);
  return 1;
}

// A registry type by its name or number.
bool ParseRegistryType(const char* text, DWORD* type) {
  struct Name {
    const char* name;
    DWORD type;
  };
  static const Name names[] = {{"REG_NONE", REG_NONE},           {"REG_SZ", REG_SZ},
                               {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_BINARY", REG_BINARY},
                               {"REG_DWORD", REG_DWORD},         {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
                               {"REG_LINK", REG_LINK},           {"REG_MULTI_SZ", REG_MULTI_SZ},
                               {"REG_QWORD", REG_QWORD}};
  // Names are compared exactly, in capitals as listed.
  for (const Name& n : names)
    if (!std::strcmp(text, n.name)) {
      *type = n.type;
      return true;
    }
  long v;
  // Any number from 0 up is accepted, including types that have no name in the table.
  if (!ParseInt(text, &v) || v < 0) return false;
  *type = static_cast<DWORD>(v);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1048576 bytes, the limit for the repeated data and not for HEX alone.
const long kRawLimit = 1 << 20;

// NAME TYPE HEX [COUNT]: the bytes of HEX (blanks allowed, "" for none)
// COUNT times over, so that a value may have any size.
int RegistrySetRaw(const Line& l, int first) {
  DWORD type;
  long count = 1;
  // COUNT may be left out (once) or be 0, which writes a value without data.
  if (!ParseRegistryType(l.token[first + 1], &type) ||
      (l.count > first + 3 && (!ParseInt(l.token[first + 3], &count) || count < 0)))
    return 0;
  // Each byte uses up two characters of the token, so half the token size is room enough.
  uint8_t bytes[kTokenSize / 2];
  int n = 0;
  for (const char* p = l.token[first + 2]; *p; ++p) {
    // Blanks may stand between pairs but not inside one: "A1 B2" gives two bytes, while "A 1" is
    // refused because the blank is no digit. A lone last digit is refused too.
    if (*p == ' ') continue;
    int high = HexDigit(p[0]), low = p[1] ? HexDigit(p[1]) : -1;
    if (high < 0 || low < 0) return 0;
    bytes[n++] = static_cast<uint8_t>(high * 16 + low);
    // Steps over the second digit; the loop's own increment steps over the first.
    ++p;
  }
  // Multiplied in 64 bits, so a huge COUNT cannot overflow and slip under the limit.
  if (static_cast<long long>(n) * count > kRawLimit) return Bad("registry-set-raw: more than 1 MB");
  const DWORD size = static_cast<DWORD>(n * count);
  // The extra byte keeps the request above zero, which VirtualAlloc would refuse, when the value
  // is empty.
  uint8_t* data = static_cast<uint8_t*>(VirtualAlloc(nullptr, size + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!data) return Bad("registry-set-raw: out of memory");
  // With HEX "01 02" and COUNT 3, n is 2 and the copies land at 0, 2 and 4, giving 6 bytes.
  for (long i = 0; i < count; ++i) std::memcpy(data + i * n, bytes, n);
  RegistrySet(l.token[first], type, data, size);
  VirtualFree(data, 0, MEM_RELEASE);
  return 1;
}

int RegistryDelete(const Line& l, int first) {
  HKEY key;
  // A missing key, like a missing value below, is no error: the value is gone either way, and
  // nothing is recorded.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 1;
  RegDeleteValueA(key, l.token[first]);
  RegCloseKey(key);
  return 1;
}

// ---- files of the root folder ----
int RecordFile(const Line& l, int first) {
  const char* name = l.token[first];
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, name);
  // Opened as binary so that the size from ftell is the exact count of bytes; the price is that
  // the carriage returns must be trimmed below.
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    Rec("file %s absent", name);
    return 1;
  }
  char buf[2048];
  int lines = 0;
  long bytes = 0;
  std::fseek(f, 0, SEEK_END);
  bytes = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  Rec("file %s bytes=%ld", name, bytes);
  // Stops after 2000 lines. A line longer than 2047 characters comes in pieces, each with its own
  // file-line record.
  while (std::fgets(buf, sizeof buf, f) && lines < 2000) {
    size_t n = std::strlen(buf);
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
    Rec("file-line %s", buf);
    ++lines;
  }
  std::fclose(f);
  return 1;
}

// One line appended to a file under the root; no text empties it.
int WriteFile(const Line& l, int first) {
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s\\%s", g_rootDir, l.token[first]);
  // Either mode creates the file if it does not exist; "w" also cuts an existing one to nothing.
  bool clear = l.count <= first + 1;
  FILE* out = std::fopen(path, clear ? "w" : "a");
  if (!out) return Bad("write-file: cannot open");
  if (!clear) std::fprintf(out, "%s\n", l.rest[first + 1]);
  std::fclose(out);
  return 1;
}

int FileDialog(const Line& l, int first) {
  std::snprintf(g_options.fileDialogAnswer, sizeof g_options.fileDialogAnswer, "%s",
                Is(l, first, "cancel") ? "" : l.token[first]);
  return 1;
}

const CommandRow kRows[] = {
    {"load", "load [FILE]", 0, 1, Load},
    {"unload", "unload [FILE]", 0, 1, Unload},
    {"registry-clear", "registry-clear", 0, 0, RegistryClear},
    {"registry-set", "registry-set NAME TEXT", 1, kAnyArgs, RegistrySetText},
    {"registry-set-dword", "registry-set-dword NAME N", 2, 2, RegistrySetDword},
    {"registry-set-raw", "registry-set-raw NAME TYPE HEX [COUNT]", 3, 4, RegistrySetRaw},
    {"registry-delete", "registry-delete NAME", 1, 1, RegistryDelete},
    {"record-registry", "record-registry", 0, 0, RecordRegistryLine},
    {"record-file", "record-file NAME", 1, 1, RecordFile},
    {"write-file", "write-file NAME [TEXT]", 1, kAnyArgs, WriteFile},
    {"file-dialog", "file-dialog NAME|cancel", 1, 1, FileDialog},
};
// The initialiser does the registering, before main runs; the constant itself is not used here.
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace

void UnloadModule() {
  if (!g_module) {
    Rec("unload skipped not-loaded");
    return;
  }
  HMODULE module = g_module;
  g_module = nullptr;
  UnloadImage(module, "");
}

void UnloadOtherImages() {
  for (ExtraImage& e : g_extras) {
    if (!e.module) continue;
    char tag[MAX_PATH * 4 + 16];
    ImageTag(e.file, tag, sizeof tag);
    Rec("note implicit unload%s at the end of the scenario", tag);
    HMODULE module = e.module;
    e.module = nullptr;
    UnloadImage(module, tag);
  }
}
