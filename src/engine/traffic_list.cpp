// The AI traffic as the host's aircraft container holds it: the interface
// found once through the container's Linkage export, then in each traffic
// step its count and each aircraft's object, data and position read into
// the module's TrafficItems. The container's objects come and go while the
// simulator runs, so every pointer it hands out is probed before it is
// followed, and an aircraft whose object or data cannot be read is skipped.
#include "engine/traffic_list.h"

#include <cstring>

#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/platform_host.h"
#include "host/readable_extents.h"

static_assert(kDataLongitude == kDataLatitude + 8 && kDataAltitude == kDataLongitude + 8,
              "the position is read at once");

namespace {
// The container's interface as last connected.
struct TrafficInterface {
  HostAddress linkage;
  HostAddress iface;
  HostAddress count;
  HostAddress get;
};
TrafficInterface g_traffic;

// The readable regions found while the list is read. The container hands
// out what it holds and frees nothing while it is asked, so they stay valid
// for the read; a few regions hold all its aircraft, so a few questions
// spare the probes, which touch memory nothing reads. Under Wine a question
// costs about as much as 20 probes: asked for after 16, so that a short
// list only probes and a long one stops probing early.
const int kProbesPerExtentQuery = 16;

// HostIsReadable's answer, from the regions known when they cover the range.
int ListReadable(ReadableExtents& e, HostAddress address, uint32_t size) {
  uint64_t lo, hi;
  if (address != 0 && FindReadableExtent(&e, address, static_cast<uint64_t>(address) + size, &lo, &hi)) return 1;
  return HostIsReadable(address, size);
}

uint32_t ListProbedU32(ReadableExtents& e, HostAddress address) {
  return ListReadable(e, address, 4) ? HostReadU32(address) : 0;
}
}  // namespace

void ResetTrafficList() { std::memset(&g_traffic, 0, sizeof g_traffic); }

void ConnectTrafficList() {
  g_traffic.count = 0;
  g_traffic.get = 0;
  g_traffic.linkage = HostModuleExport("acontain.dll", "Linkage");
  if (g_traffic.linkage == 0) return;
  HostAddress create = HostProbedU32(g_traffic.linkage + kLinkageInterfaceFunction);
  if (create == 0) return;
  g_traffic.iface = HostCall0(create);
  HostAddress table = HostProbedU32(g_traffic.iface);
  if (table == 0 || !HostIsReadable(table, kInterfaceGetEntry + 4)) return;
  g_traffic.count = HostReadU32(table + kInterfaceCountEntry);
  g_traffic.get = HostReadU32(table + kInterfaceGetEntry);
}

int ReadTrafficList(TrafficItem* items, int capacity) {
  if (g_traffic.count == 0 || g_traffic.get == 0) {
    ConnectTrafficList();
    return 0;
  }
  if (items == nullptr) return 0;
  // A negative count examines nothing; a huge one is bounded by capacity.
  int32_t n = static_cast<int32_t>(HostCall1(g_traffic.count, g_traffic.iface));
  int filled = 0;
  ReadableExtents known;
  BeginReadableExtents(&known, kProbesPerExtentQuery);
  // The container's function table, the same for every aircraft: probed
  // and read once while it stays the same. Its functions called directly
  // where the platform allows, without a call of the seam's around each.
  HostAddress lastTable = 0, lastDataFunction = 0;
  const HostDirectCall2 get = HostDirect2(g_traffic.get);
  HostDirectCall1 dataDirect = nullptr;
  for (int32_t j = 0; j < n && j < capacity; ++j) {
    HostAddress object = get != nullptr ? get(g_traffic.iface, static_cast<uint32_t>(j))
                                        : HostCall2(g_traffic.get, g_traffic.iface, static_cast<uint32_t>(j));
    // Inside the regions known the reads are plain loads in place.
    const uint8_t* at = object ? KnownReadableBytes(&known, object, kObjectIdentifier + 4) : nullptr;
    HostAddress table;
    if (at != nullptr) {
      std::memcpy(&table, at, 4);
    } else {
      if (object == 0 || !ListReadable(known, object, kObjectIdentifier + 4)) continue;
      table = HostReadU32(object);
    }
    if (table != lastTable) {
      lastTable = table;
      lastDataFunction = table ? ListProbedU32(known, table + kObjectDataEntry) : 0;
      dataDirect = lastDataFunction ? HostDirect1(lastDataFunction) : nullptr;
    }
    const HostAddress dataFunction = lastDataFunction;
    if (dataFunction == 0) continue;
    HostAddress result = dataDirect != nullptr ? dataDirect(object) : HostCall1(dataFunction, object);
    HostAddress data = 0;
    if (result != 0 && (at = KnownReadableBytes(&known, result + kResultAircraftData, 4)) != nullptr)
      std::memcpy(&data, at, 4);
    else if (result != 0)
      data = ListProbedU32(known, result + kResultAircraftData);
    if (data == 0) continue;
    // The fields read lie in other cache lines than the two bytes the probe
    // touches: asked for first, their misses overlap the probe's.
    uint32_t skip;
    if ((at = KnownReadableBytes(&known, data, kDataNumericSize)) != nullptr) {
      // In place the hints cost no call.
      __builtin_prefetch(at + kDataLatitude);
      __builtin_prefetch(at + kDataAltitude + 7);
      std::memcpy(&skip, at + kDataSkipWord, 4);
    } else {
      const HostAddress lines[3] = {data + kDataSkipWord, data + kDataLatitude, data + kDataAltitude + 7};
      HostPrefetchEach(lines, 3);
      if (!ListReadable(known, data, kDataNumericSize)) continue;
      skip = HostReadU32(data + kDataSkipWord);
    }
    if (skip != 0) continue;

    // Field by field, in stores the compiler writes out: a memset of the
    // whole item was a call of the C library's per aircraft. The identifier
    // and the name stay empty until asked for (ReadTrafficIdentity).
    TrafficItem* item = &items[filled];
    item->id = 0;
    item->offset[0] = item->offset[1] = item->offset[2] = 0.0;
    item->distance = 0.0;
    std::memset(item->name, 0, sizeof item->name);
    item->excluded = 0;
    // In place each field straight into the item: copied through a
    // buffer on the stack, a double was stored in two halves and loaded
    // whole, which the processor cannot forward (a stall per aircraft).
    if (at != nullptr) {
      std::memcpy(&item->latitude, at + kDataLatitude, 8);
      std::memcpy(&item->longitude, at + kDataLongitude, 8);
      std::memcpy(&item->altitude, at + kDataAltitude, 8);
    } else {
      // Latitude, longitude and altitude lie side by side: one read.
      double position[3];
      HostRead(data + kDataLatitude, position, sizeof position);
      item->latitude = position[0];
      item->longitude = position[1];
      item->altitude = position[2];
    }
    item->object = object;
    item->data = data;
    ++filled;
  }
  return filled;
}

void TrafficListInterface(HostAddress* iface, HostAddress* count, HostAddress* get) {
  *iface = g_traffic.iface;
  *count = g_traffic.count;
  *get = g_traffic.get;
}

void ReadTrafficIdentity(TrafficItem* item) {
  // The object's first 8 bytes and the data's numeric fields were probed
  // by the list read of this step.
  item->id = HostReadI32(item->object + kObjectIdentifier);
  CopyHostText(item->data + kDataName, item->name, sizeof item->name);
}
