#include "host/readable_extents.h"

#include <cstring>

#include "host/platform_host.h"

void BeginReadableExtents(ReadableExtents* e, int probesPerQuery) {
  std::memset(e, 0, sizeof *e);
  e->probesPerQuery = probesPerQuery;
}

int FindReadableExtent(ReadableExtents* e, uint64_t address, uint64_t end, uint64_t* lo, uint64_t* hi) {
  for (int i = 0; i < e->count; ++i) {
    if (address >= e->lo[i] && end <= e->hi[i]) {
      *lo = e->lo[i];
      *hi = e->hi[i];
      return 1;
    }
  }
  // Each question follows probesPerQuery probes, and they are few: a step
  // in memory of many small regions costs a few questions more, no more.
  if (address != 0 && end <= 0x100000000ull && e->count < kReadableExtentSlots &&
      e->questions < 2 * kReadableExtentSlots && e->probes >= e->probesPerQuery) {
    uint64_t l = 0, h = 0;
    e->probes = 0;
    ++e->questions;
    if (HostReadableExtent(static_cast<HostAddress>(address), &l, &h) && address >= l && end <= h) {
      e->lo[e->count] = l;
      e->hi[e->count] = h;
      e->bytes[e->count] = HostBytes(static_cast<HostAddress>(l), static_cast<uint32_t>(h - l));
      ++e->count;
      *lo = l;
      *hi = h;
      return 1;
    }
  }
  ++e->probes;
  return 0;
}
