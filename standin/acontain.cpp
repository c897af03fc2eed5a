// The simulator's aircraft container as far as the module sees it: a
// Linkage record whose entry at +0x4C hands out the traffic interface.
#include <windows.h>
#include <cstdint>
#include <cstring>

#include "traffic_list.h"

namespace {

// Offsets inside one aircraft's data block.
const int kDataExcluded = 0x40;
const int kDataLatitude = 0x192;
const int kDataLongitude = 0x19A;
const int kDataAltitude = 0x1A2;
const int kData3BA = 0x3BA;
const int kData534 = 0x534;
const int kDataName = 0x165F;
const int kDataSize = 0x1700;

struct SimRecord {
  uint8_t pad[0x28];
  uint8_t* data;  // +0x28
  uint8_t tail[0x10];
};

struct AircraftObject {
  void** table;  // +0
  int32_t id;    // +4
  SimRecord* sim;
};

struct TrafficInterface {
  void** table;
};

uint8_t g_data[kTrafficCapacity][kDataSize];
SimRecord g_sims[kTrafficCapacity];
AircraftObject g_objects[kTrafficCapacity];
int g_faults[kTrafficCapacity];
int g_count = 0;
int g_countCalls = 0;
int g_getCalls = 0;

uint32_t __stdcall Unused1(void*) { return 0; }
void* __stdcall ObjectSim(AircraftObject* object) {
  int i = static_cast<int>(object - g_objects);
  if (i >= 0 && i < g_count && g_faults[i] == kTrafficNullResult) return nullptr;
  return object->sim;
}
void* g_objectTable[8] = {reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(Unused1),
                          reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(Unused1),
                          reinterpret_cast<void*>(ObjectSim), reinterpret_cast<void*>(Unused1),
                          reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(Unused1)};
// The same table with entry +0x10 missing.
void* g_objectTableNoEntry[8] = {reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(Unused1),
                                 reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(Unused1),
                                 nullptr, reinterpret_cast<void*>(Unused1),
                                 reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(Unused1)};

int32_t __stdcall InterfaceCount(TrafficInterface*) {
  ++g_countCalls;
  return g_count;
}
void* __stdcall InterfaceGet(TrafficInterface*, int32_t j) {
  ++g_getCalls;
  if (j < 0 || j >= g_count) return nullptr;
  if (g_faults[j] == kTrafficNullObject) return nullptr;
  return &g_objects[j];
}
void* g_interfaceTable[4] = {reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(InterfaceCount),
                             reinterpret_cast<void*>(InterfaceGet), reinterpret_cast<void*>(Unused1)};
TrafficInterface g_interface = {g_interfaceTable};

void* __cdecl GetInterface() { return &g_interface; }

void PutDouble(uint8_t* data, int offset, double v) { std::memcpy(data + offset, &v, sizeof v); }

}  // namespace

extern "C" {

struct ContainerLinkage {
  uint32_t words[0x4C / 4];
  void* (__cdecl* getInterface)();  // +0x4C
  uint32_t tail[4];
};
static_assert(sizeof(ContainerLinkage) == 0x60, "container Linkage layout");

ContainerLinkage Linkage = {{0x0B}, GetInterface, {0}};

int SetTrafficList(const TrafficEntry* list, int count) {
  if (count < 0) count = 0;
  if (count > kTrafficCapacity) count = kTrafficCapacity;
  for (int i = 0; i < count; ++i) {
    const TrafficEntry& s = list[i];
    uint8_t* data = g_data[i];
    std::memset(data, 0, kDataSize);
    int32_t excluded = s.excluded;
    std::memcpy(data + kDataExcluded, &excluded, 4);
    PutDouble(data, kDataLatitude, s.latitude);
    PutDouble(data, kDataLongitude, s.longitude);
    PutDouble(data, kDataAltitude, s.altitude);
    PutDouble(data, kData3BA, s.value3BA);
    PutDouble(data, kData534, s.value534);
    size_t n = strnlen(s.name, kTrafficNameSize - 1);
    std::memcpy(data + kDataName, s.name, n);
    data[kDataName + n] = 0;

    std::memset(&g_sims[i], 0, sizeof g_sims[i]);
    g_sims[i].data = s.fault == kTrafficNullData ? nullptr : data;
    g_objects[i].table = s.fault == kTrafficNullTable   ? nullptr
                         : s.fault == kTrafficNullEntry ? g_objectTableNoEntry
                                                        : g_objectTable;
    g_objects[i].id = s.id;
    g_objects[i].sim = &g_sims[i];
    g_faults[i] = s.fault;
  }
  g_count = count;
  return count;
}

void GetTrafficCalls(int* countCalls, int* getCalls) {
  if (countCalls) *countCalls = g_countCalls;
  if (getCalls) *getCalls = g_getCalls;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
