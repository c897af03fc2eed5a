// The module's binding to the simulator's internal memory: the host's module
// list, its active view and the surface blocks of its scenery objects.
#pragma once
#include <cstdint>
#include <cstring>

#include "host/host_layout.h"
#include "host/host_types.h"

struct ViewEngine;

// Finds G3D.DLL and GLOBAL.DLL in the host's module list and the view manager.
int RefreshHostModules(ViewEngine* engine);
// Finds GLOBAL.DLL alone (the tower camera's block) while the engine is not
// stepped; 1 once it is known.
int FindGlobalModule(ViewEngine* engine);
// Host address of the active HostView, or 0.
HostAddress FindActiveView(const ViewEngine* engine);
// 1 when a window of any of the view manager's lists shows the record at view.
int ViewShownByWindow(const ViewEngine* engine, HostAddress view);
// Host address of the "BLCK" block of one scenery object, or 0.
HostAddress FindSurfaceBlock(HostAddress object);
// The same from a block directory at directory whose first size bytes have
// been read into bytes; entries past them are read one by one, and probed
// first when they lie beyond the probed first bytes of the directory.
HostAddress FindBlockInDirectory(HostAddress directory, const uint8_t* bytes, uint32_t size, uint32_t probed);

// The directory's first entry, from its first kBlockDirectoryHead bytes at
// head: 1 when the directory's tag and that entry's are the surface block's,
// with the directory's entry count and the entry's offset; 0 otherwise.
// Inline because the walker's surface search asks it of every object.
inline int FirstBlockEntry(const uint8_t* head, int32_t* count, uint32_t* offset) {
  std::memcpy(count, head + kBlockDirectoryCount, 4);
  std::memcpy(offset, head + kBlockDirectoryEntries + kBlockEntryOffset, 4);
  return std::memcmp(head, kBlockDirectoryTag, kBlockTagSize) == 0 &&
         std::memcmp(head + kBlockDirectoryEntries, kSurfaceBlockTag, kBlockTagSize) == 0;
}
// The block the first entry of the directory at directory leads to.
inline HostAddress FirstEntryBlock(HostAddress directory, uint32_t offset) {
  return directory + kBlockDirectoryEntries + offset;
}
