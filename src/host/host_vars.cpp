#include "host/host_vars.h"

#include "host/host_memory.h"
#include "host/import_table.h"
#include "host/platform_host.h"

// The records in slot order, each with its identifier from the table; the
// frame update refreshes all but the last.
static HostVar g_hostVars[kHostVarCount];
[[maybe_unused]] static const int g_hostVarsReady = (ResetHostVars(), 1);

HostVar* HostVarRecord(HostVarSlot slot) {
  if (slot < 0 || slot >= kHostVarCount) return nullptr;
  return &g_hostVars[slot];
}

void RefreshHostVar(HostVarSlot slot) {
  if (slot < 0 || slot >= kHostVarCount) return;
  RefreshHostVarRecord(&g_hostVars[slot]);
}

void RefreshHostVarRecord(HostVar* var) {
  // The host may hand over its table late; until then there is nothing to call.
  HostAddress table = ImportTable[1];
  if (table == 0) return;
  HostAddress entryAddress = table + kPanelLookupEntryOffset;
  if (!HostIsReadable(entryAddress, 4)) return;
  HostAddress lookup = HostReadU32(entryAddress);
  if (lookup == 0) return;
  HostCallLookup(lookup, var);
}

double HostVarValue(HostVarSlot slot) {
  if (slot < 0 || slot >= kHostVarCount) return 0.0;
  return g_hostVars[slot].value;
}

void ResetHostVars() {
  for (int i = 0; i < kHostVarCount; ++i) g_hostVars[i] = HostVarRecordFor(static_cast<HostVarSlot>(i));
}

double HostLongitudeDegrees(double value) {
  return value / kHostLongitudeUnitsPer24Bits / kHostLongitudeUnitsPer24Bits * 360.0;
}
