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

HostAddress FindSurfaceBlock(HostAddress object) {
  HostAddress data = HostProbedU32(object + kSceneryObjectData);
  if (data == 0 || !HostIsReadable(data, kSceneryDataProbe)) return 0;
  HostAddress directory = data + kBlockDirectory;
  char tag[4];
  HostRead(directory, tag, 4);
  if (std::memcmp(tag, "PNTR", 4) != 0) return 0;
  int32_t n = HostReadI32(directory + 4);
  if (n > kMaxBlockEntries) n = kMaxBlockEntries;
  for (int32_t i = 0; i < n; ++i) {
    HostAddress entry = directory + 8 + kBlockEntrySize * static_cast<uint32_t>(i);
    // Entries past the probed data are probed one by one.
    if (!HostIsReadable(entry, kBlockEntrySize)) break;
    HostRead(entry, tag, 4);
    uint32_t offset = HostReadU32(entry + 4);
    if (offset != 0 && std::memcmp(tag, "BLCK", 4) == 0) return entry + offset;
  }
  return 0;
}
