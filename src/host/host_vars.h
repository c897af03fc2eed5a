// The host variables the module reads through the host's panel service.
#pragma once
#include "host/host_records.h"

// One static record per variable the module reads.
enum HostVarSlot {
  kVarGroundContact,   // 60
  kVarLatitude,        // 71
  kVarLongitude,       // 72
  kVarAltitude,        // 73
  kVarHeading,         // 86
  kVarPitch,           // 77
  kVarBank,            // 79
  kVarSpeed,           // 832
  kVarBodyVelocityZ,   // 551 longitudinal
  kVarBodyVelocityX,   // 552 lateral
  kVarBodyVelocityY,   // 553 vertical
  kVarGroundElevation, // 2
  kVarWindLevel,       // 343
  kVarOverspeed,       // 68
  kVarLoadFactor,      // 351
  kVarBuffetSource,    // 349
  kHostVarCount
};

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

// Degrees of longitude from the value of variable 72 (2^48 units per turn).
double HostLongitudeDegrees(double value);
