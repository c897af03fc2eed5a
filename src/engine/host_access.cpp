// The module's binding to the simulator's internal memory. Every pointer that
// comes from the host is probed before it is followed: in the DLL a stale
// pointer would otherwise take the user's flight down with it.
#include "engine/host_access.h"

#include <cmath>
#include <cstring>

#include "engine/view_engine.h"
#include "host/host_records.h"
#include "host/platform.h"

namespace {

// HostModuleEntry
const uint32_t kModuleEntrySize = 20;
const uint32_t kModuleEntryName = 4;
const uint32_t kModuleEntryBase = 12;
// A corrupt or cyclic module list must not hang the frame.
const int kMaxModuleEntries = 1024;

const uint32_t kG3dObjectListOffset = 0xA5E30;
const uint32_t kG3dViewMatrixOffset = 0xAEA50;
const uint32_t kGlobalTowerBlockOffset = 0x3000;
const uint32_t kGlobalWalkerPositionOffset = 0x35B0;
const uint32_t kGlobalWalkerOrientationOffset = 0x35C8;

// HostViewManager: list pointer, then its count 8 bytes further on.
const uint32_t kViewListMode3 = 0x20;
const uint32_t kViewListMode4 = 0x30;
const uint32_t kViewListMode5 = 0x40;
const uint32_t kViewListCount = 8;
const uint32_t kWindowRecordView = 0x18;
// No host layout has anywhere near this many view windows.
const int32_t kMaxViewWindows = 256;

// Aircraft container interface.
const uint32_t kLinkageInterfaceFunction = 0x4C;
const uint32_t kInterfaceCountEntry = 4;
const uint32_t kInterfaceGetEntry = 8;
const uint32_t kObjectDataEntry = 0x10;
const uint32_t kObjectIdentifier = 4;
const uint32_t kResultAircraftData = 0x28;
// Aircraft data fields.
const uint32_t kDataSkipWord = 0x40;
const uint32_t kDataLatitude = 0x192;
const uint32_t kDataLongitude = 0x19A;
const uint32_t kDataAltitude = 0x1A2;
const uint32_t kData3BA = 0x3BA;
const uint32_t kData534 = 0x534;
const uint32_t kDataName = 0x165F;
// Bytes of aircraft data that hold the numeric fields read here.
const uint32_t kDataNumericSize = kData534 + 8;

// Scenery object data.
const uint32_t kSceneryObjectData = 0x60;
const uint32_t kSceneryDataProbe = 200;
const uint32_t kBlockDirectory = 0x7C;
const uint32_t kBlockEntrySize = 8;
// Far more block entries than any object carries.
const int32_t kMaxBlockEntries = 1024;

struct TrafficInterface {
  HostAddress linkage;
  HostAddress iface;
  HostAddress count;
  HostAddress get;
};
TrafficInterface g_traffic;

int32_t ReadI32(HostAddress address) {
  int32_t v = 0;
  HostRead(address, &v, 4);
  return v;
}

double ReadDouble(HostAddress address) {
  double v = 0.0;
  HostRead(address, &v, 8);
  return v;
}

// Reads a probed pointer-sized word; 0 when the word is not readable.
uint32_t ProbedU32(HostAddress address) {
  if (!HostIsReadable(address, 4)) return 0;
  return HostReadU32(address);
}

// Copies a host text of at most size - 1 characters and terminates it.
// Returns 1 when the text ended within that length (a NUL was seen).
int CopyHostText(HostAddress address, char* out, uint32_t size) {
  uint32_t limit = size - 1;
  uint32_t n = 0;
  int terminated = 0;
  if (HostIsReadable(address, limit)) {
    HostRead(address, out, limit);
    while (n < limit && out[n] != 0) ++n;
    terminated = n < limit;
  } else {
    // The text may end just before unreadable memory: go byte by byte.
    while (n < limit && HostIsReadable(address + n, 1)) {
      char c = 0;
      HostRead(address + n, &c, 1);
      if (c == 0) {
        terminated = 1;
        break;
      }
      out[n++] = c;
    }
  }
  out[n] = 0;
  return terminated;
}

int SameNameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return 0;
    if (ca == 0) return 1;
  }
}

}  // namespace

int RefreshHostModules(ViewEngine* engine) {
  engine->viewManager = ProbedU32(kHostViewManagerAddress);
  engine->viewLayoutModeAddress = kHostViewLayoutModeAddress;

  HostAddress head = ProbedU32(kHostModuleListAddress);
  engine->moduleListHead = head;
  if (head == 0 || !HostIsReadable(head, kModuleEntrySize)) {
    engine->moduleListHead = 0;
    return 0;
  }

  HostAddress entry = head;
  for (int walked = 0; entry != 0 && walked < kMaxModuleEntries; ++walked) {
    if (!HostIsReadable(entry, kModuleEntrySize)) break;
    // Both modules known: the rest of the list cannot change anything.
    if (engine->g3dBase != 0 && engine->globalBase != 0) break;
    HostAddress next = HostReadU32(entry);
    // Long enough for the longest name matched here and one more character.
    char name[12];
    if (CopyHostText(HostReadU32(entry + kModuleEntryName), name, sizeof name) &&
        !SameNameIgnoringCase(name, "_.DLL")) {
      HostAddress base = HostReadU32(entry + kModuleEntryBase);
      if (engine->g3dBase == 0 && SameNameIgnoringCase(name, "G3D.DLL")) {
        engine->g3dBase = base;
        engine->objectListAddress = base + kG3dObjectListOffset;
        engine->viewMatrixAddress = base + kG3dViewMatrixOffset;
      } else if (engine->globalBase == 0 && SameNameIgnoringCase(name, "GLOBAL.DLL")) {
        engine->globalBase = base;
        engine->towerBlockAddress = base + kGlobalTowerBlockOffset;
        engine->walkerPositionAddress = base + kGlobalWalkerPositionOffset;
        engine->walkerOrientationAddress = base + kGlobalWalkerOrientationOffset;
      }
    }
    entry = next;
  }
  return 1;
}

HostAddress FindActiveView(const ViewEngine* engine) {
  HostAddress manager = engine->viewManager;
  if (manager == 0) return 0;
  if (!HostIsReadable(engine->viewLayoutModeAddress, 4)) return 0;
  uint32_t listField;
  switch (ReadI32(engine->viewLayoutModeAddress)) {
    case 3: listField = kViewListMode3; break;
    case 4: listField = kViewListMode4; break;
    case 5: listField = kViewListMode5; break;
    default: return 0;
  }
  if (!HostIsReadable(manager + listField, kViewListCount + 4)) return 0;
  HostAddress list = HostReadU32(manager + listField);
  int32_t count = ReadI32(manager + listField + kViewListCount);
  if (count < 1 || list == 0) return 0;
  if (count > kMaxViewWindows) count = kMaxViewWindows;

  for (int32_t i = 0; i < count; ++i) {
    HostAddress element = list + 4u * static_cast<uint32_t>(i);
    // The array ends where its memory does.
    if (!HostIsReadable(element, 4)) break;
    HostAddress window = HostReadU32(element);
    if (window == 0 || !HostIsReadable(window + kWindowRecordView, 4)) continue;
    HostAddress view = HostReadU32(window + kWindowRecordView);
    // Callers copy the whole record, so all of it must be readable.
    if (view == 0 || !HostIsReadable(view, sizeof(HostView))) continue;
    int32_t type = ReadI32(view + offsetof(HostView, viewType));
    if (type == 1 || type == 2 || type == 3 || type == 4 || type == kWalkerViewType) return view;
  }
  return 0;
}

void ResetTrafficList() { std::memset(&g_traffic, 0, sizeof g_traffic); }

void ConnectTrafficList() {
  g_traffic.count = 0;
  g_traffic.get = 0;
  g_traffic.linkage = HostModuleExport("acontain.dll", "Linkage");
  if (g_traffic.linkage == 0) return;
  HostAddress create = ProbedU32(g_traffic.linkage + kLinkageInterfaceFunction);
  if (create == 0) return;
  g_traffic.iface = HostCall0(create);
  HostAddress table = ProbedU32(g_traffic.iface);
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
  for (int32_t j = 0; j < n && j < capacity; ++j) {
    HostAddress object = HostCall2(g_traffic.get, g_traffic.iface, static_cast<uint32_t>(j));
    if (object == 0 || !HostIsReadable(object, kObjectIdentifier + 4)) continue;
    HostAddress table = HostReadU32(object);
    HostAddress dataFunction = table ? ProbedU32(table + kObjectDataEntry) : 0;
    if (dataFunction == 0) continue;
    HostAddress result = HostCall1(dataFunction, object);
    HostAddress data = result ? ProbedU32(result + kResultAircraftData) : 0;
    if (data == 0 || !HostIsReadable(data, kDataNumericSize)) continue;
    if (HostReadU32(data + kDataSkipWord) != 0) continue;

    TrafficItem* item = &items[filled];
    std::memset(item, 0, sizeof *item);
    item->id = ReadI32(object + kObjectIdentifier);
    item->latitude = ReadDouble(data + kDataLatitude);
    item->longitude = ReadDouble(data + kDataLongitude);
    item->altitude = ReadDouble(data + kDataAltitude);
    item->value34 = ReadDouble(data + kData3BA) * 60.0;
    item->value3C = ReadDouble(data + kData534) * 57.29577951471995;
    CopyHostText(data + kDataName, item->name, sizeof item->name);
    item->excluded = 0;
    ++filled;
  }
  return filled;
}

HostAddress FindSurfaceBlock(HostAddress object) {
  HostAddress data = ProbedU32(object + kSceneryObjectData);
  if (data == 0 || !HostIsReadable(data, kSceneryDataProbe)) return 0;
  HostAddress directory = data + kBlockDirectory;
  char tag[4];
  HostRead(directory, tag, 4);
  if (std::memcmp(tag, "PNTR", 4) != 0) return 0;
  int32_t n = ReadI32(directory + 4);
  if (n > kMaxBlockEntries) n = kMaxBlockEntries;
  for (int32_t i = 0; i < n; ++i) {
    HostAddress entry = directory + 8 + kBlockEntrySize * static_cast<uint32_t>(i);
    // Entries past the probed data are probed one by one.
    if (!HostIsReadable(entry, kBlockEntrySize)) break;
    HostRead(entry, tag, 4);
    uint32_t offset = HostReadU32(entry + 4);
    if (offset != 0 && std::memcmp(tag, "BLCK", 4) == 0) return entry + offset;
  }
  return 0;
}

namespace {
// The low 32 bits of an integral double of any magnitude, as the host's
// 32-bit field keeps them; non-finite values give 0.
uint32_t LowWord32(double integral) {
  if (!std::isfinite(integral)) return 0;
  double low = std::fmod(integral, 4294967296.0);  // exact
  return static_cast<uint32_t>(static_cast<int64_t>(low));
}
}  // namespace

void EncodeHostFixed64(double v, int32_t* integerPart, uint32_t* fraction) {
  // The integer part wraps like the host's 32-bit word: a full turn of
  // longitude is exactly 2^32, so east longitudes given as [-2pi, -pi) land
  // where they belong. NaN and infinities encode as zero.
  if (!std::isfinite(v)) {
    *integerPart = 0;
    *fraction = 0;
    return;
  }
  *integerPart = static_cast<int32_t>(LowWord32(std::trunc(v)));
  double magnitude = std::fabs(v);
  *fraction = static_cast<uint32_t>((magnitude - std::floor(magnitude)) * 4294967295.0);
}

uint32_t HostAngle32(double degrees) {
  return LowWord32(std::trunc(degrees / 360.0 * 4294967295.0));
}

void EncodeHostPosition(double latitude, double longitude, double altitudeMetres, HostAddress destination) {
  if (destination == 0) return;
  const double scaled[3] = {latitude * 111130.52399516014, longitude * 11930464.711111, altitudeMetres};
  uint32_t words[6];
  for (int i = 0; i < 3; ++i) {
    int32_t whole;
    EncodeHostFixed64(scaled[i], &whole, &words[2 * i]);
    words[2 * i + 1] = static_cast<uint32_t>(whole);
  }
  HostWrite(destination, words, sizeof words);
}

void EncodeHostAngles(double pitch, double heading, double bank, HostAddress destination) {
  if (destination == 0) return;
  const uint32_t words[3] = {HostAngle32(pitch), HostAngle32(bank), HostAngle32(heading)};
  HostWrite(destination, words, sizeof words);
}
