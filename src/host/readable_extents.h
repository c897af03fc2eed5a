// Host memory known to be readable during one step that frees nothing: the
// regions around it, asked for (HostReadableExtent, a system call each) only
// once the step has probed enough to pay for a few questions, so that small
// scenes go on probing and large ones stop touching memory only to probe it.
#pragma once
#include <cstdint>

#include "host/host_types.h"

const int kReadableExtentSlots = 4;

struct ReadableExtents {
  uint64_t lo[kReadableExtentSlots], hi[kReadableExtentSlots];
  const uint8_t* bytes[kReadableExtentSlots];  // the seam's pointer to lo, or null
  int count;
  int probes;          // probes made outside the extents since the last question
  int questions;       // questions asked, at most twice the slots
  int probesPerQuery;  // probes before each question
};

void BeginReadableExtents(ReadableExtents* e, int probesPerQuery);
// 1 and the extent that holds [address, end) when one is known or found
// now; 0 when the caller must probe (counted).
int FindReadableExtent(ReadableExtents* e, uint64_t address, uint64_t end, uint64_t* lo, uint64_t* hi);
// The size bytes at address in place when an extent known already holds
// them and the seam gave a pointer to it; null otherwise (nothing is asked
// or counted: the caller goes on as without).
inline const uint8_t* KnownReadableBytes(const ReadableExtents* e, uint64_t address, uint32_t size) {
  for (int i = 0; i < e->count; ++i) {
    if (address >= e->lo[i] && address + size <= e->hi[i])
      return e->bytes[i] != nullptr ? e->bytes[i] + (address - e->lo[i]) : nullptr;
  }
  return nullptr;
}
