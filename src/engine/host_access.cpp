// The module's binding to the simulator's internal memory: the host's module
// list, its active view and the surface blocks of its scenery objects. Every
// pointer that comes from the host is probed before it is followed: in the
// DLL a stale pointer would otherwise take the user's flight down with it.
#include "engine/host_access.h"

#include <cstddef>
#include <cstring>

#include "engine/view_engine.h"
#include "host/ascii_text.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/platform_host.h"

// ---- The module list ----

// A corrupt or cyclic module list must not hang the frame.
static const int kMaxModuleEntries = 1024;

namespace {

// Records the modules still unknown from the list starting at head, each
// the first time it is seen; G3D.DLL only when asked for.
void RecordHostModules(ViewEngine* engine, HostAddress head, int withG3d) {
  HostAddress entry = head;
  for (int walked = 0; entry != 0 && walked < kMaxModuleEntries; ++walked) {
    if (!HostIsReadable(entry, kModuleEntrySize)) break;
    // Every module asked for known: the rest of the list cannot change anything.
    if ((engine->host.g3dBase != 0 || !withG3d) && engine->host.globalBase != 0) break;
    HostAddress next = HostReadU32(entry);
    // Long enough for the longest name matched here and one more character.
    char name[12];
    if (CopyHostText(HostReadU32(entry + kModuleEntryName), name, sizeof name) &&
        !SameNameIgnoringCase(name, "_.DLL")) {
      HostAddress base = HostReadU32(entry + kModuleEntryBase);
      if (withG3d && engine->host.g3dBase == 0 && SameNameIgnoringCase(name, "G3D.DLL")) {
        engine->host.g3dBase = base;
        engine->host.objectListAddress = base + kG3dObjectListOffset;
        engine->host.viewMatrixAddress = base + kG3dViewMatrixOffset;
      } else if (engine->host.globalBase == 0 && SameNameIgnoringCase(name, "GLOBAL.DLL")) {
        engine->host.globalBase = base;
        engine->host.towerBlockAddress = base + kGlobalTowerBlockOffset;
        engine->host.walkerPositionAddress = base + kGlobalWalkerPositionOffset;
        engine->host.walkerOrientationAddress = base + kGlobalWalkerOrientationOffset;
      }
    }
    entry = next;
  }
}

// The head of the host's module list when its first entry is readable, else 0.
HostAddress ReadableModuleListHead() {
  HostAddress head = HostProbedU32(kHostModuleListAddress);
  if (head == 0 || !HostIsReadable(head, kModuleEntrySize)) return 0;
  return head;
}

}  // namespace

int RefreshHostModules(ViewEngine* engine) {
  engine->host.viewManager = HostProbedU32(kHostViewManagerAddress);
  engine->host.viewLayoutModeAddress = kHostViewLayoutModeAddress;

  HostAddress head = ReadableModuleListHead();
  engine->host.moduleListHead = head;
  if (head == 0) return 0;
  RecordHostModules(engine, head, 1);
  return 1;
}

int FindGlobalModule(ViewEngine* engine) {
  if (engine->host.globalBase != 0) return 1;
  HostAddress head = ReadableModuleListHead();
  if (head == 0) return 0;
  RecordHostModules(engine, head, 0);
  return engine->host.globalBase != 0;
}

// ---- The active view ----

// No host layout has anywhere near this many view windows.
static const int32_t kMaxViewWindows = 256;

namespace {

// The window list of one layout mode's field of the manager: 1 with its
// array and count (at most kMaxViewWindows) when it can be read and has any.
int ReadViewList(HostAddress manager, uint32_t listField, HostAddress* list, int32_t* count) {
  if (!HostIsReadable(manager + listField, kViewListCount + 4)) return 0;
  *list = HostReadU32(manager + listField);
  *count = HostReadI32(manager + listField + kViewListCount);
  if (*count < 1 || *list == 0) return 0;
  if (*count > kMaxViewWindows) *count = kMaxViewWindows;
  return 1;
}

// The record window i of a list shows, 0 when it shows none; *end is set
// where the array's memory ends.
HostAddress WindowView(HostAddress list, int32_t i, int* end) {
  HostAddress element = list + 4u * static_cast<uint32_t>(i);
  if (!HostIsReadable(element, 4)) {
    *end = 1;
    return 0;
  }
  HostAddress window = HostReadU32(element);
  if (window == 0 || !HostIsReadable(window + kWindowRecordView, 4)) return 0;
  return HostReadU32(window + kWindowRecordView);
}

}  // namespace

HostAddress FindActiveView(const ViewEngine* engine) {
  HostAddress manager = engine->host.viewManager;
  if (manager == 0) return 0;
  if (!HostIsReadable(engine->host.viewLayoutModeAddress, 4)) return 0;
  uint32_t listField;
  switch (HostReadI32(engine->host.viewLayoutModeAddress)) {
    case 3: listField = kViewListMode3; break;
    case 4: listField = kViewListMode4; break;
    case 5: listField = kViewListMode5; break;
    default: return 0;
  }
  HostAddress list;
  int32_t count;
  if (!ReadViewList(manager, listField, &list, &count)) return 0;

  int end = 0;
  for (int32_t i = 0; i < count && !end; ++i) {
    HostAddress view = WindowView(list, i, &end);
    // Callers copy the whole record, so all of it must be readable.
    if (view == 0 || !HostIsReadable(view, sizeof(HostView))) continue;
    int32_t type = HostReadI32(view + offsetof(HostView, viewType));
    if (type == kViewTypePanel || type == kViewTypeCockpit || type == kViewTypeTower || type == kViewTypeSpot ||
        type == kWalkerViewType)
      return view;
  }
  return 0;
}

int ViewShownByWindow(const ViewEngine* engine, HostAddress view) {
  HostAddress manager = engine->host.viewManager;
  if (manager == 0 || view == 0) return 0;
  const uint32_t fields[3] = {kViewListMode3, kViewListMode4, kViewListMode5};
  for (uint32_t field : fields) {
    HostAddress list;
    int32_t count;
    if (!ReadViewList(manager, field, &list, &count)) continue;
    int end = 0;
    for (int32_t i = 0; i < count && !end; ++i)
      if (WindowView(list, i, &end) == view) return 1;
  }
  return 0;
}

// ---- Surface blocks of scenery objects ----

// Far more block entries than any object carries.
static const int32_t kMaxBlockEntries = 1024;

HostAddress FindBlockInDirectory(HostAddress directory, const uint8_t* bytes, uint32_t size, uint32_t probed) {
  if (size < kBlockDirectoryEntries || std::memcmp(bytes, kBlockDirectoryTag, kBlockTagSize) != 0) return 0;
  int32_t n;
  std::memcpy(&n, bytes + kBlockDirectoryCount, 4);
  if (n > kMaxBlockEntries) n = kMaxBlockEntries;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t at = kBlockDirectoryEntries + kBlockEntrySize * static_cast<uint32_t>(i);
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
    std::memcpy(&offset, e + kBlockEntryOffset, 4);
    if (offset != 0 && std::memcmp(e, kSurfaceBlockTag, kBlockTagSize) == 0) return entry + offset;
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
