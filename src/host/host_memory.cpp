#include "host/host_memory.h"

#include "host/platform_host.h"

int32_t HostReadI32(HostAddress address) {
  int32_t v = 0;
  HostRead(address, &v, 4);
  return v;
}

double HostReadDouble(HostAddress address) {
  double v = 0.0;
  HostRead(address, &v, 8);
  return v;
}

uint32_t HostProbedU32(HostAddress address) {
  if (!HostIsReadable(address, 4)) return 0;
  return HostReadU32(address);
}

int CopyHostText(HostAddress address, char* out, uint32_t size) {
  if (size == 0) return 0;
  uint32_t limit = size - 1;
  uint32_t n = 0;
  int terminated = 0;
  if (HostIsReadable(address, limit)) {
    HostRead(address, out, limit);
    while (n < limit && out[n] != 0) ++n;
    terminated = n < limit;
  } else {
    // The text may end just before unreadable memory: go byte by byte.
    while (n < limit && HostIsReadable(address + n, 1)) {
      char c = 0;
      HostRead(address + n, &c, 1);
      if (c == 0) {
        terminated = 1;
        break;
      }
      out[n++] = c;
    }
  }
  out[n] = 0;
  return terminated;
}
