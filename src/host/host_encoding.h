// The host's fixed-point encodings of positions and angles.
#pragma once
#include <cstdint>

#include "host/host_types.h"

// HostFixed64 of v: high word v truncated toward zero (its low 32 bits),
// low word the fraction of |v| times 4294967295.
void EncodeHostFixed64(double v, int32_t* integerPart, uint32_t* fraction);
// Writes three HostFixed64 (24 bytes, low word first) into host memory:
// latitude and longitude in degrees, altitude in metres.
void EncodeHostPosition(double latitude, double longitude, double altitudeMetres, HostAddress destination);
// Writes three HostAngle32 (pitch, bank, heading) into host memory.
void EncodeHostAngles(double pitch, double heading, double bank, HostAddress destination);
// Degrees as 2^32 - 1 units per turn, low 32 bits of the truncated value.
uint32_t HostAngle32(double degrees);
