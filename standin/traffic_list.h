// The AI aircraft list that the stand-in hands to its traffic container.
#pragma once
#include <cstdint>

// How an entry misbehaves towards the module's traffic reader.
enum TrafficFault {
  kTrafficFine = 0,
  kTrafficNullObject = 1,   // get returns null
  kTrafficNullTable = 2,    // the object's function table is null
  kTrafficNullEntry = 3,    // the table's entry +0x10 is null
  kTrafficNullResult = 4,   // entry +0x10 returns null
  kTrafficNullData = 5,     // the result's +0x28 is null
  kTrafficGarbageData = 6   // +0x28 points at readable memory that holds no aircraft (text)
};

const int kTrafficNameSize = 64;

struct TrafficEntry {
  char name[kTrafficNameSize];
  double latitude;   // data +0x192
  double longitude;  // data +0x19A
  double altitude;   // data +0x1A2
  double value3BA;   // data +0x3BA
  double value534;   // data +0x534
  int32_t excluded;  // data +0x40
  int32_t id;        // object +4
  int32_t fault;     // TrafficFault
};

// Exports of acontain.dll besides Linkage.
typedef int (*SetTrafficListFn)(const TrafficEntry* list, int count);
// The list is count long; entries first .. first + n - 1 are written.
typedef int (*SetTrafficEntriesFn)(const TrafficEntry* list, int count, int first, int n);
typedef void (*GetTrafficCallsFn)(int* countCalls, int* getCalls);
