// The host variables the module reads through the host's panel service.
#pragma once
#include <cstdint>

#include "host/host_records.h"

// One static record per variable the module reads, in the order of the table.
enum HostVarSlot {
  kVarGroundContact,
  kVarLatitude,
  kVarLongitude,
  kVarAltitude,
  kVarHeading,
  kVarPitch,
  kVarBank,
  kVarSpeed,
  kVarBodyVelocityZ,
  kVarBodyVelocityX,
  kVarBodyVelocityY,
  kVarGroundElevation,
  kVarWindLevel,
  kVarOverspeed,
  kVarLoadFactor,
  kVarBuffetSource,
  kHostVarCount
};

// The scales of the values that are not in the module's own units, named
// once here beside the table. The arithmetic that uses them keeps its order
// (the longitude's two divisions), so the results stay the same to the bit.
const double kHostLatitudeMetresPerDegree = 111130.0;  // latitude: metres north per degree
// Longitude: 2^48 units per full turn, applied as two divisions by 2^24.
const double kHostLongitudeUnitsPer24Bits = 16777216.0;
const double kHostElevationScale = 256.0;   // ground elevation: metres x 256
const double kHostLoadFactorScale = 624.0;  // load factor: g x 624

// The one table of the host's variables: the module's slot, the host's
// identifier and the scale of the value. The only place in the module that
// names an identifier.
struct HostVarRow {
  HostVarSlot slot;
  int32_t id;
  const char* scale;
};
inline constexpr HostVarRow kHostVarTable[kHostVarCount] = {
    {kVarGroundContact, 60, "0 in the air, non-zero on the ground"},
    {kVarLatitude, 71, "kHostLatitudeMetresPerDegree per degree (the walker: the view's scale)"},
    {kVarLongitude, 72, "2^48 per turn (HostLongitudeDegrees)"},
    {kVarAltitude, 73, "metres"},
    {kVarHeading, 86, "degrees"},
    {kVarPitch, 77, "degrees"},
    {kVarBank, 79, "degrees"},
    {kVarSpeed, 832, "knots"},
    {kVarBodyVelocityZ, 551, "longitudinal body velocity"},
    {kVarBodyVelocityX, 552, "lateral body velocity"},
    {kVarBodyVelocityY, 553, "vertical body velocity"},
    {kVarGroundElevation, 2, "metres x kHostElevationScale"},
    {kVarWindLevel, 343, "the host's wind level"},
    {kVarOverspeed, 68, "0, or non-zero in overspeed"},
    {kVarLoadFactor, 351, "g x kHostLoadFactorScale"},
    {kVarBuffetSource, 349, "32768 to one"},
};

constexpr bool HostVarTableInSlotOrder() {
  for (int i = 0; i < kHostVarCount; ++i)
    if (kHostVarTable[i].slot != i) return false;
  return true;
}
static_assert(HostVarTableInSlotOrder(), "the table's rows stand in slot order");

// A fresh record of the variable in slot, for a caller that reads it apart
// from the frame's records (value 0 until refreshed).
inline HostVar HostVarRecordFor(HostVarSlot slot) {
  HostVar v = {};
  v.id = kHostVarTable[slot].id;
  return v;
}

// The module's record of one variable, or null for a slot outside the table.
HostVar* HostVarRecord(HostVarSlot slot);

// Refreshes one variable through the lookup entry of the table whose address
// the host wrote into ImportTable; does nothing while that address is null.
void RefreshHostVar(HostVarSlot slot);
// The same for a record of the caller's own (its id set).
void RefreshHostVarRecord(HostVar* var);
double HostVarValue(HostVarSlot slot);
// Puts every record back to its identifier with value 0 (the module's reset).
void ResetHostVars();

// Degrees of longitude from the value of the longitude variable (2^48 units per turn).
double HostLongitudeDegrees(double value);
