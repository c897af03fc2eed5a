// The module's binding to the simulator's internal memory. Every pointer that
// comes from the host is probed before it is followed: in the DLL a stale
// pointer would otherwise take the user's flight down with it.
#include "engine/host_access.h"

#include <cstring>

#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/platform_host.h"

// Far more block entries than any object carries.
static const int32_t kMaxBlockEntries = 1024;

HostAddress FindBlockInDirectory(HostAddress directory, const uint8_t* bytes, uint32_t size, uint32_t probed) {
  if (size < 8 || std::memcmp(bytes, "PNTR", 4) != 0) return 0;
  int32_t n;
  std::memcpy(&n, bytes + 4, 4);
  if (n > kMaxBlockEntries) n = kMaxBlockEntries;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t at = 8 + kBlockEntrySize * static_cast<uint32_t>(i);
    const HostAddress entry = directory + at;
    uint8_t e[kBlockEntrySize];
    if (at + kBlockEntrySize <= size) {
      std::memcpy(e, bytes + at, kBlockEntrySize);
    } else {
      // Entries past the probed data are probed one by one.
      if (at + kBlockEntrySize > probed && !HostIsReadable(entry, kBlockEntrySize)) break;
      HostRead(entry, e, kBlockEntrySize);
    }
    uint32_t offset;
    std::memcpy(&offset, e + 4, 4);
    if (offset != 0 && std::memcmp(e, "BLCK", 4) == 0) return entry + offset;
  }
  return 0;
}

HostAddress FindSurfaceBlock(HostAddress object) {
  HostAddress data = HostProbedU32(object + kSceneryObjectData);
  if (data == 0 || !HostIsReadable(data, kSceneryDataProbe)) return 0;
  uint8_t bytes[kBlockDirectoryProbed];
  HostRead(data + kBlockDirectory, bytes, sizeof bytes);
  return FindBlockInDirectory(data + kBlockDirectory, bytes, sizeof bytes, kBlockDirectoryProbed);
}
