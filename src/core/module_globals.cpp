#include "core/module_globals.h"

#include <cstdio>
#include <cstring>

char g_hostRootDir[kHostPathSize];
WindowHandle g_hostMainWindow;

int DeriveHostRootDir(const char* modulePath, char* out, size_t outSize) {
  if (outSize == 0) return 0;
  int n = std::snprintf(out, outSize, "%s", modulePath);
  int fits = n >= 0 && static_cast<size_t>(n) < outSize;
  for (int cut = 0; cut < 2; ++cut) {
    char* slash = std::strrchr(out, '\\');
    if (slash) *slash = 0;
  }
  return fits;
}
