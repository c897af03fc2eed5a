// The host's AI traffic, read through the aircraft container acontain.dll.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/host_types.h"

#pragma pack(push, 1)

// One AI aircraft of the host's traffic list as the module keeps it. The
// identifier and the name are read only when the lock asks for them.
struct TrafficItem {
  int32_t id;          // +0x00 0 until read
  double offset[3];    // +0x04 relative to the own aircraft, own axes, metres
  double latitude;     // +0x1C
  double longitude;    // +0x24
  double altitude;     // +0x2C
  uint32_t object;     // +0x34 host address of the container's object (identifier)
  uint32_t data;       // +0x38 host address of the aircraft data (name)
  double distance;     // +0x3C
  char name[32];       // +0x44 empty until read
  int32_t excluded;    // +0x64
};

#pragma pack(pop)

// Not a host layout: the module's own record, packed and checked so that it
// stays the 104 bytes the traffic step's arrays are sized for
// (features/traffic_track.cpp says why not the host's 112).
static_assert(sizeof(TrafficItem) == 104, "TrafficItem layout");
static_assert(offsetof(TrafficItem, offset) == 0x04, "TrafficItem +0x04");
static_assert(offsetof(TrafficItem, latitude) == 0x1C, "TrafficItem +0x1C");
static_assert(offsetof(TrafficItem, longitude) == 0x24, "TrafficItem +0x24");
static_assert(offsetof(TrafficItem, altitude) == 0x2C, "TrafficItem +0x2C");
static_assert(offsetof(TrafficItem, object) == 0x34, "TrafficItem +0x34");
static_assert(offsetof(TrafficItem, data) == 0x38, "TrafficItem +0x38");
static_assert(offsetof(TrafficItem, distance) == 0x3C, "TrafficItem +0x3C");
static_assert(offsetof(TrafficItem, name) == 0x44, "TrafficItem +0x44");
static_assert(offsetof(TrafficItem, excluded) == 0x64, "TrafficItem +0x64");

void ConnectTrafficList();
// Forgets the traffic interface (the module's reset).
void ResetTrafficList();
// Fills at most capacity items with what every step needs: position and
// where the rest lies; the first call only connects and gives 0.
int ReadTrafficList(TrafficItem* items, int capacity);
// The container's interface as connected (zeros until then), for a
// measurement that reads the same list.
void TrafficListInterface(HostAddress* iface, HostAddress* count, HostAddress* get);
// Reads the identifier and the name of an item filled in this step.
void ReadTrafficIdentity(TrafficItem* item);
