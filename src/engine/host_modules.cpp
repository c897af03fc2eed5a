// The module's binding to the simulator's internal memory. Every pointer that
// comes from the host is probed before it is followed: in the DLL a stale
// pointer would otherwise take the user's flight down with it.
#include "engine/host_access.h"

#include "engine/view_engine.h"
#include "host/ascii_text.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/platform.h"

// A corrupt or cyclic module list must not hang the frame.
static const int kMaxModuleEntries = 1024;

int RefreshHostModules(ViewEngine* engine) {
  engine->host.viewManager = HostProbedU32(kHostViewManagerAddress);
  engine->host.viewLayoutModeAddress = kHostViewLayoutModeAddress;

  HostAddress head = HostProbedU32(kHostModuleListAddress);
  engine->host.moduleListHead = head;
  if (head == 0 || !HostIsReadable(head, kModuleEntrySize)) {
    engine->host.moduleListHead = 0;
    return 0;
  }

  HostAddress entry = head;
  for (int walked = 0; entry != 0 && walked < kMaxModuleEntries; ++walked) {
    if (!HostIsReadable(entry, kModuleEntrySize)) break;
    // Both modules known: the rest of the list cannot change anything.
    if (engine->host.g3dBase != 0 && engine->host.globalBase != 0) break;
    HostAddress next = HostReadU32(entry);
    // Long enough for the longest name matched here and one more character.
    char name[12];
    if (CopyHostText(HostReadU32(entry + kModuleEntryName), name, sizeof name) &&
        !SameNameIgnoringCase(name, "_.DLL")) {
      HostAddress base = HostReadU32(entry + kModuleEntryBase);
      if (engine->host.g3dBase == 0 && SameNameIgnoringCase(name, "G3D.DLL")) {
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
  return 1;
}
