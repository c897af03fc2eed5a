#include "host/host_vars.h"

#include "host/host_memory.h"
#include "host/import_table.h"
#include "host/platform_host.h"
#include "math/units.h"

// Identifiers in slot order; the frame update refreshes all but the last.
static HostVar g_hostVars[kHostVarCount] = {
    {60, {}, 0.0, {}},  {71, {}, 0.0, {}},  {72, {}, 0.0, {}},  {73, {}, 0.0, {}},
    {86, {}, 0.0, {}},  {77, {}, 0.0, {}},  {79, {}, 0.0, {}},  {832, {}, 0.0, {}},
    {551, {}, 0.0, {}}, {552, {}, 0.0, {}}, {553, {}, 0.0, {}}, {2, {}, 0.0, {}},
    {343, {}, 0.0, {}}, {68, {}, 0.0, {}},  {351, {}, 0.0, {}}, {349, {}, 0.0, {}},
};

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
  for (int i = 0; i < kHostVarCount; ++i) {
    HostVar& v = g_hostVars[i];
    const int32_t id = v.id;
    v = HostVar();
    v.id = id;
  }
}

double HostLongitudeDegrees(double value) {
  return value / kHostLongitudeUnitsPer24Bits / kHostLongitudeUnitsPer24Bits * 360.0;
}
