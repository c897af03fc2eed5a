// The module's binding to the simulator's internal memory. Every pointer that
// comes from the host is probed before it is followed: in the DLL a stale
// pointer would otherwise take the user's flight down with it.
#include "engine/host_access.h"

#include "engine/view_engine.h"
#include "host/ascii_text.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/platform_host.h"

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
