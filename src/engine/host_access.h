// The module's binding to the simulator's internal memory.
#pragma once
#include <cstdint>
#include "host/host_types.h"

struct ViewEngine;
struct TrafficItem;

// Fixed addresses in the host executable's image.
const HostAddress kHostModuleListAddress = 0x47D15C;
const HostAddress kHostViewManagerAddress = 0x47D0B4;
const HostAddress kHostViewLayoutModeAddress = 0x47D0BC;

int RefreshHostModules(ViewEngine* engine);
// Host address of the active HostView, or 0.
HostAddress FindActiveView(const ViewEngine* engine);
void ConnectTrafficList();
// Forgets the traffic interface (start-up; tests).
void ResetTrafficList();
int ReadTrafficList(TrafficItem* items, int capacity);
// Host address of the "BLCK" block of one scenery object, or 0.
HostAddress FindSurfaceBlock(HostAddress object);

// HostFixed64 of v: high word v truncated toward zero (its low 32 bits),
// low word the fraction of |v| times 4294967295.
void EncodeHostFixed64(double v, int32_t* integerPart, uint32_t* fraction);
// Writes three HostFixed64 (24 bytes, low word first) into host memory.
void EncodeHostPosition(double latitude, double longitude, double altitudeMetres, HostAddress destination);
// Writes three HostAngle32 (pitch, bank, heading) into host memory.
void EncodeHostAngles(double pitch, double heading, double bank, HostAddress destination);
uint32_t HostAngle32(double degrees);
