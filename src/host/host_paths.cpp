#include "host/host_paths.h"

#include <cstdio>
#include <cstring>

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

int BuildRootPath(const char* rootDir, const char* relative, char* out, size_t outSize) {
  if (outSize == 0) return 0;
  out[0] = 0;
  if (rootDir == nullptr || rootDir[0] == 0 || relative == nullptr) return 0;
  int n = std::snprintf(out, outSize, "%s\\%s", rootDir, relative);
  if (n < 0 || static_cast<size_t>(n) >= outSize) {
    out[0] = 0;
    return 0;
  }
  return 1;
}
