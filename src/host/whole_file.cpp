#include "host/whole_file.h"

#include "host/host_paths.h"
#include "host/platform.h"

int WriteWholeFile(const char* path, const char* mode, WholeFileWriter write, const void* context) {
  char temporary[kHostPathSize + 8];
  int n = std::snprintf(temporary, sizeof temporary, "%s.new", path);
  if (n < 0 || static_cast<size_t>(n) >= sizeof temporary) return 0;
  std::FILE* file = std::fopen(temporary, mode);
  if (!file) return 0;
  int written = write(file, context);
  if (std::ferror(file) || std::fflush(file) != 0) written = 0;
  if (std::fclose(file) != 0) written = 0;
  if (written && PlatformReplaceFile(temporary, path)) return 1;
  std::remove(temporary);
  return 0;
}
