// The simulator's aircraft container as far as the module sees it: a
// Linkage record whose entry at +0x4C hands out the traffic interface.
#include <windows.h>
#include <cstddef>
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
// The name begins at 0x165F, which leaves 0xA1 (161) bytes for its text and terminator.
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

// One block per aircraft the list can hold, grown on demand.
struct Aircraft {
  uint8_t data[kDataSize];
  SimRecord sim;
  AircraftObject object;
  int fault;
};
// The first g_count of g_capacity blocks are in use. Reserve may replace the whole array, so
// object pointers handed out by InterfaceGet do not outlive a growth.
Aircraft* g_aircraft = nullptr;
int g_capacity = 0;
int g_count = 0;
// Both counters only ever go up; a caller compares two readings of GetTrafficCalls to count the
// calls in between.
int g_countCalls = 0;
int g_getCalls = 0;

uint32_t __stdcall Unused1(void*) { return 0; }
// Steps back from the object to the Aircraft that contains it to read its fault, so it must only
// be given objects embedded in an Aircraft.
void* __stdcall ObjectSim(AircraftObject* object) {
  const Aircraft* a = reinterpret_cast<const Aircraft*>(reinterpret_cast<const uint8_t*>(object) -
                                                        offsetof(Aircraft, object));
  if (a->fault == kTrafficNullResult) return nullptr;
  return object->sim;
}
// With 4-byte pointers, index 4 is byte offset +0x10, the one entry that does any work.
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
// The call is counted before the index is checked, so refused calls show up in the count too. Null
// comes back for an index outside 0 .. g_count - 1 and for an entry whose fault asks for it.
void* __stdcall InterfaceGet(TrafficInterface*, int32_t j) {
  ++g_getCalls;
  if (j < 0 || j >= g_count) return nullptr;
  if (g_aircraft[j].fault == kTrafficNullObject) return nullptr;
  return &g_aircraft[j].object;
}
void* g_interfaceTable[4] = {reinterpret_cast<void*>(Unused1), reinterpret_cast<void*>(InterfaceCount),
                             reinterpret_cast<void*>(InterfaceGet), reinterpret_cast<void*>(Unused1)};
TrafficInterface g_interface = {g_interfaceTable};

void* __cdecl GetInterface() { return &g_interface; }

// Offsets such as 0x192 are not multiples of 8, so the bytes are copied instead of being stored
// through a double pointer.
void PutDouble(uint8_t* data, int offset, double v) { std::memcpy(data + offset, &v, sizeof v); }

// Readable memory of the wrong kind: text over and over, read-only. As
// positions it reads as numbers of no meaning, as a name it has no end
// within the name's room (nor in the next 64 kB).
const SIZE_T kGarbageSize = 0x10000;
uint8_t* g_garbage = nullptr;

uint8_t* Garbage() {
  if (g_garbage) return g_garbage;
  uint8_t* block = static_cast<uint8_t*>(VirtualAlloc(nullptr, kGarbageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!block) return nullptr;
  static const char kText[] = "GARBAGE!";
  for (SIZE_T i = 0; i < kGarbageSize; ++i) block[i] = static_cast<uint8_t>(kText[i % 8]);
  DWORD old;
  VirtualProtect(block, kGarbageSize, PAGE_READONLY, &old);
  return g_garbage = block;
}

// The pointers between one aircraft's records.
void Link(Aircraft& a) {
  a.sim.data = a.fault == kTrafficNullData ? nullptr : a.fault == kTrafficGarbageData ? Garbage() : a.data;
  a.object.table = a.fault == kTrafficNullTable   ? nullptr
                   : a.fault == kTrafficNullEntry ? g_objectTableNoEntry
                                                  : g_objectTable;
  a.object.sim = &a.sim;
}

// Room for count aircraft; the ones held move along. 0 when out of memory.
int Reserve(int count) {
  if (count <= g_capacity) return 1;
  // Doubles from the present capacity, or from 64 at first: a request for 100 gives 128.
  int capacity = g_capacity ? g_capacity : 64;
  while (capacity < count) capacity *= 2;
  // The new array is obtained before the old one is released, so a failure leaves the current list
  // intact. Fresh pages from VirtualAlloc are zeroed.
  Aircraft* grown = static_cast<Aircraft*>(
      VirtualAlloc(nullptr, static_cast<SIZE_T>(capacity) * sizeof(Aircraft), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!grown) return 0;
  if (g_aircraft) {
    std::memcpy(grown, g_aircraft, static_cast<size_t>(g_count) * sizeof(Aircraft));
    VirtualFree(g_aircraft, 0, MEM_RELEASE);
  }
  g_aircraft = grown;
  g_capacity = capacity;
  // The copied records still point into the released array until they are linked again.
  for (int i = 0; i < g_count; ++i) Link(g_aircraft[i]);
  return 1;
}

}  // namespace

extern "C" {

struct ContainerLinkage {
  uint32_t words[0x4C / 4];
  void* (__cdecl* getInterface)();  // +0x4C
  uint32_t tail[4];
};
// With 4-byte pointers: 0x4C bytes of words, 4 for the entry and 16 of tail make 0x60.
static_assert(sizeof(ContainerLinkage) == 0x60, "container Linkage layout");

ContainerLinkage Linkage = {{0x0B}, GetInterface, {0}};

// The list is now count aircraft long; entries first .. first + n - 1 of
// list are (re)written. Returns the count held.
int SetTrafficEntries(const TrafficEntry* list, int count, int first, int n) {
  if (count < 0) count = 0;
  // Without memory the list cannot grow, so the length falls back to what is already held.
  if (!Reserve(count)) count = g_count < count ? g_count : count;
  if (first < 0) first = 0;
  // Cuts the range at the end of the list: first 5 and n 4 with count 7 leave n 2. A first beyond
  // count makes n negative and the loop does not run.
  if (first + n > count) n = count - first;
  for (int i = first; i < first + n; ++i) {
    // Indexed by position in the whole list, not relative to first.
    const TrafficEntry& s = list[i];
    Aircraft& a = g_aircraft[i];
    uint8_t* data = a.data;
    std::memset(data, 0, kDataSize);
    int32_t excluded = s.excluded;
    std::memcpy(data + kDataExcluded, &excluded, 4);
    PutDouble(data, kDataLatitude, s.latitude);
    PutDouble(data, kDataLongitude, s.longitude);
    PutDouble(data, kDataAltitude, s.altitude);
    PutDouble(data, kData3BA, s.value3BA);
    PutDouble(data, kData534, s.value534);
    // At most kTrafficNameSize - 1 characters are taken, so a name without a terminator is cut
    // there and gets one below.
    size_t length = strnlen(s.name, kTrafficNameSize - 1);
    std::memcpy(data + kDataName, s.name, length);
    data[kDataName + length] = 0;
    std::memset(&a.sim, 0, sizeof a.sim);
    a.object.id = s.id;
    // Must be set before Link, which chooses the pointers by it.
    a.fault = s.fault;
    Link(a);
  }
  // Changed only now because Reserve needs the old length to know how many blocks to carry over.
  g_count = count;
  return count;
}

int SetTrafficList(const TrafficEntry* list, int count) { return SetTrafficEntries(list, count, 0, count); }

void GetTrafficCalls(int* countCalls, int* getCalls) {
  if (countCalls) *countCalls = g_countCalls;
  if (getCalls) *getCalls = g_getCalls;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
