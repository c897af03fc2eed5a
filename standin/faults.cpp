// Faults of the machine the module runs on: a full disk (its C runtime's
// file writes and its registry writes fail after a budget), message hooks
// the system refuses, and a process that ends at once.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inject.h"
#include "standin.h"

namespace {

typedef size_t(__cdecl* FwriteFn)(const void*, size_t, size_t, FILE*);
typedef int(__cdecl* FputsFn)(const char*, FILE*);
typedef int(__cdecl* FputcFn)(int, FILE*);
typedef int(__cdecl* VfprintfFn)(FILE*, const char*, va_list);
typedef LONG(WINAPI* RegSetValueExAFn)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);
typedef HHOOK(WINAPI* SetWindowsHookExAFn)(int, HOOKPROC, HINSTANCE, DWORD);

void* g_realFwrite;
void* g_realFputs;
void* g_realFputc;
void* g_realFprintf;  // not called: fprintf goes through vfprintf
void* g_realVfprintf;
void* g_realRegSetValueExA;
void* g_realSetWindowsHookExA;

long g_bytesWritten = 0;
long g_registryWrites = 0;
int g_writeFailureRecorded = 0;
int g_registryFailureRecorded = 0;
int g_terminateInUnload = 0;
int g_terminateInSave = 0;

[[noreturn]] void TerminateNow(const char* why) {
  Rec("terminate %s", why);
  RecordClose();
  TerminateProcess(GetCurrentProcess(), 5);
  for (;;) Sleep(1000);
}

// How many of n bytes the disk still takes; the rest fail.
size_t Allowed(size_t n, const char* function) {
  if (g_terminateInUnload && ModuleUnloading()) {
    char why[96];
    std::snprintf(why, sizeof why, "in=unload at=msvcrt!%s", function);
    TerminateNow(why);
  }
  if (g_inject.failWritesAfter < 0) return n;
  long room = g_inject.failWritesAfter - g_bytesWritten;
  size_t allowed = room <= 0 ? 0 : (static_cast<size_t>(room) < n ? static_cast<size_t>(room) : n);
  g_bytesWritten += static_cast<long>(allowed);
  if (allowed < n && !g_writeFailureRecorded) {
    g_writeFailureRecorded = 1;
    Rec("fault disk-full file-write after=%ld bytes", g_bytesWritten);
  }
  return allowed;
}

void MarkFailed(FILE* f) {
  f->_flag |= _IOERR;
  errno = ENOSPC;
}

// Armed by terminate during-save: the module writes in a flight (neither
// loading nor unloading) only to save its presets. The first line of the
// stream it writes reaches the file; at its next write there the stream is
// flushed and the process ends.
FILE* g_saveStream = nullptr;
long g_saveBytes = 0;
int g_saveLineDone = 0;

bool InsideASave(FILE* f) {
  if (!g_terminateInSave || !g_module || ModuleUnloading()) return false;
  if (!g_saveStream) g_saveStream = f;
  return f == g_saveStream;
}

void EndInsideASave(FILE* f, const char* function) {
  if (!g_saveLineDone || !InsideASave(f)) return;
  typedef int(__cdecl * FflushFn)(FILE*);
  FflushFn flush =
      reinterpret_cast<FflushFn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), "fflush")));
  if (flush) flush(f);
  char why[96];
  std::snprintf(why, sizeof why, "in=save at=msvcrt!%s written=%ld", function, g_saveBytes);
  TerminateNow(why);
}

void CountSaved(const void* data, size_t done, FILE* f) {
  if (!InsideASave(f)) return;
  g_saveBytes += static_cast<long>(done);
  if (std::memchr(data, '\n', done)) g_saveLineDone = 1;
}

size_t WriteBytes(const void* data, size_t n, FILE* f, const char* function) {
  EndInsideASave(f, function);
  size_t allowed = Allowed(n, function);
  size_t done = allowed ? reinterpret_cast<FwriteFn>(g_realFwrite)(data, 1, allowed, f) : 0;
  if (allowed < n) MarkFailed(f);
  CountSaved(data, done, f);
  return done;
}

size_t __cdecl StandinFwrite(const void* data, size_t size, size_t count, FILE* f) {
  if (size == 0 || count == 0) return 0;
  return WriteBytes(data, size * count, f, "fwrite") / size;
}

int __cdecl StandinFputs(const char* text, FILE* f) {
  size_t n = std::strlen(text);
  return WriteBytes(text, n, f, "fputs") == n ? 0 : EOF;
}

int __cdecl StandinFputc(int c, FILE* f) {
  unsigned char byte = static_cast<unsigned char>(c);
  return WriteBytes(&byte, 1, f, "fputc") == 1 ? byte : EOF;
}

int FormattedWrite(FILE* f, const char* format, va_list args, const char* function) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return n;
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!text) return -1;
  std::vsnprintf(text, static_cast<size_t>(n) + 1, format, args);
  size_t done = WriteBytes(text, static_cast<size_t>(n), f, function);
  std::free(text);
  return done == static_cast<size_t>(n) ? n : -1;
}

int __cdecl StandinVfprintf(FILE* f, const char* format, va_list args) {
  return FormattedWrite(f, format, args, "vfprintf");
}

int __cdecl StandinFprintf(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = FormattedWrite(f, format, args, "fprintf");
  va_end(args);
  return r;
}

LONG WINAPI StandinRegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (g_inject.failWritesAfter >= 0 && g_registryWrites >= g_inject.failWritesAfter) {
    if (!g_registryFailureRecorded) {
      g_registryFailureRecorded = 1;
      Rec("fault disk-full registry-write after=%ld calls", g_registryWrites);
    }
    return ERROR_DISK_FULL;
  }
  ++g_registryWrites;
  return reinterpret_cast<RegSetValueExAFn>(g_realRegSetValueExA)(key, name, reserved, type, data, size);
}

HHOOK WINAPI StandinSetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE instance, DWORD thread) {
  if (CalledFromModule(__builtin_return_address(0))) {
    const char* name = id == WH_CALLWNDPROC ? "WH_CALLWNDPROC" : id == WH_GETMESSAGE ? "WH_GETMESSAGE" : nullptr;
    if ((id == WH_CALLWNDPROC && g_inject.refuseCallHook) || (id == WH_GETMESSAGE && g_inject.refuseGetHook)) {
      Rec("fault hook refused %s", name);
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  return reinterpret_cast<SetWindowsHookExAFn>(g_realSetWindowsHookExA)(id, proc, instance, thread);
}

}  // namespace

int StartupFaultRedirects(RedirectEntry* out, int capacity) {
  if (!(g_inject.refuseCallHook || g_inject.refuseGetHook) || capacity < 1) return 0;
  out[0] = {"user32.dll", "SetWindowsHookExA", reinterpret_cast<void*>(StandinSetWindowsHookExA),
            &g_realSetWindowsHookExA};
  return 1;
}

int FaultRedirects(RedirectEntry* out, int capacity) {
  const bool files = g_inject.failWritesAfter >= 0 || g_inject.usesTerminate;
  const RedirectEntry writes[] = {
      {"msvcrt.dll", "fwrite", reinterpret_cast<void*>(StandinFwrite), &g_realFwrite},
      {"msvcrt.dll", "fputs", reinterpret_cast<void*>(StandinFputs), &g_realFputs},
      {"msvcrt.dll", "fputc", reinterpret_cast<void*>(StandinFputc), &g_realFputc},
      {"msvcrt.dll", "fprintf", reinterpret_cast<void*>(StandinFprintf), &g_realFprintf},
      {"msvcrt.dll", "vfprintf", reinterpret_cast<void*>(StandinVfprintf), &g_realVfprintf},
  };
  int n = 0;
  if (files)
    for (const RedirectEntry& e : writes)
      if (n < capacity) out[n++] = e;
  if (g_inject.failWritesAfter >= 0 && n < capacity)
    out[n++] = {"advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(StandinRegSetValueExA),
                &g_realRegSetValueExA};
  return n;
}

int CmdTerminate(int argc, InjectTokens args) {
  if (argc == 0) TerminateNow("now");
  if (argc == 1 && !std::strcmp(args[0], "during-unload")) {
    g_terminateInUnload = 1;
    Rec("terminate armed during-unload");
    return 1;
  }
  return 0;
}

int CmdTerminateDuringSave() {
  g_terminateInSave = 1;
  Rec("terminate armed during-save");
  return 1;
}

// The way a session really ends: ExitProcess with the module still loaded,
// which runs its DllMain for the process's end.
int CmdExitProcess() {
  Rec("exit-process");
  ExitProcess(6);
}
