// The host's AI traffic, read through the aircraft container acontain.dll.
#pragma once
#include "host/host_types.h"


struct TrafficItem;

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
