// The 3D module's scenery objects in G3D.DLL: its object list (+0xA5E30) with
// a platform and a building near the aircraft, each object's data holding a
// "PNTR" block directory and "BLCK" surface geometry code. And the walker's
// view as the module leaves it in GLOBAL.DLL and in G3D.DLL's view matrix.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "../tests/support/random_triangle.h"
#include "standin.h"

namespace {

const uint32_t kObjectList = 0xA5E30;
const uint32_t kViewMatrix = 0xAEA50;
const uint32_t kObjectSize = 104;
const uint32_t kDataPointer = 0x60;
const uint32_t kDirectory = 0x7C;
const uint32_t kCodeStart = 0x100;
const uint32_t kDataSize = 0x800;
const double kUnitsPerDegree = 111130.52399516014;  // the walker's own scale of latitude

struct SceneryObject {
  const char* name;
  double east, north;  // metres from the aircraft, at start
  double height;       // top above the ground, metres
  double half;         // half the side of its square footprint
  int walls;
  int present;
};

SceneryObject g_objects[2] = {
    {"platform", 30.0, 10.0, 12.0, 10.0, 0, 1},
    {"building", 10.0, 45.0, 20.0, 7.5, 1, 1},
};
const int kObjectCount = 2;

// More objects after the two: a grid of copies of them around the
// aircraft, by turns, or objects of varied geometry from a seed.
int g_gridCount = 0;
double g_gridSpacing = 0;
int g_varied = 0;
uint32_t g_variedSeed = 0;

uint8_t* g_array = nullptr;  // the SceneryObject records
uint8_t* g_data = nullptr;   // one data block per object
int g_room = 0;              // objects the two blocks hold

uint8_t* Allocate(size_t bytes) {
  return static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

// Room for n objects; 0 when there is not enough memory (nothing changes).
int Reserve(int n) {
  if (n <= g_room) return 1;
  uint8_t* array = Allocate(static_cast<size_t>(n) * kObjectSize);
  uint8_t* data = Allocate(static_cast<size_t>(n) * kDataSize);
  if (!array || !data) {
    if (array) VirtualFree(array, 0, MEM_RELEASE);
    if (data) VirtualFree(data, 0, MEM_RELEASE);
    return 0;
  }
  if (g_array) VirtualFree(g_array, 0, MEM_RELEASE);
  if (g_data) VirtualFree(g_data, 0, MEM_RELEASE);
  g_array = array;
  g_data = data;
  g_room = n;
  return 1;
}

// Grid copy i: the platform and the building alternate like a chessboard.
SceneryObject GridObject(int i) {
  int side = 1;
  while (side * side < g_gridCount) ++side;
  const int row = i / side, column = i % side;
  SceneryObject o = g_objects[(row + column) % 2];
  o.east = (column - (side - 1) / 2.0) * g_gridSpacing;
  o.north = (row - (side - 1) / 2.0) * g_gridSpacing;
  o.present = 1;
  return o;
}

template <typename T>
void Put(uint8_t*& p, T v) {
  std::memcpy(p, &v, sizeof v);
  p += sizeof v;
}

void Triangle(uint8_t*& p, const float a[3], const float b[3], const float c[3], const float n[3]) {
  for (const float* v : {a, b, c, n})
    for (int i = 0; i < 3; ++i) Put(p, v[i]);
}

// Reference point, one bounding sphere around the object, its triangles.
void WriteCode(uint8_t* code, const SceneryObject& o, double latitude, double longitude, double ground) {
  uint8_t* p = code;
  Put<uint16_t>(p, 0xF002);
  Put<float>(p, static_cast<float>(latitude));
  Put<float>(p, static_cast<float>(longitude));
  Put<float>(p, static_cast<float>(ground));
  std::memset(p, 0, 16);
  p += 16;
  uint8_t* sphere = p;
  const float h = static_cast<float>(o.height / 2);
  const float s = static_cast<float>(o.half);
  Put<uint16_t>(p, 0xF004);
  Put<uint16_t>(p, 26);
  Put<int32_t>(p, 0);  // skip offset, below
  Put<uint16_t>(p, 0);
  Put<float>(p, 0.0f);
  Put<float>(p, h);
  Put<float>(p, 0.0f);
  Put<float>(p, static_cast<float>(std::sqrt(2.0 * o.half * o.half + h * h)));
  const int triangles = 2 + (o.walls ? 8 : 0);
  Put<uint16_t>(p, 0xF005);
  Put<int32_t>(p, triangles);
  const float up[3] = {0, 1, 0};
  const float c[8][3] = {{-s, -h, -s}, {s, -h, -s}, {s, -h, s}, {-s, -h, s}, {-s, h, -s}, {s, h, -s}, {s, h, s}, {-s, h, s}};
  Triangle(p, c[4], c[5], c[6], up);
  Triangle(p, c[4], c[6], c[7], up);
  if (o.walls) {
    const int side[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& w : side) {
      const float* a = c[w[0]];
      const float* b = c[w[1]];
      const float* at = c[w[0] + 4];
      const float* bt = c[w[1] + 4];
      // Outward normal of the wall: horizontal.
      const float n[3] = {(a[0] + b[0]) / (2 * s), 0, (a[2] + b[2]) / (2 * s)};
      Triangle(p, a, b, bt, n);
      Triangle(p, a, bt, at, n);
    }
  }
  Put<uint16_t>(p, 0xF001);
  const int32_t skip = static_cast<int32_t>(p - sphere);
  std::memcpy(sphere + 4, &skip, 4);
  Put<uint16_t>(p, 0xF001);
}

// The varied objects: buildings, squares in their spheres and code of
// random records (nested sequences, several reference points, skipped
// blocks), all well formed, as the surface search's fuzzer makes them,
// from the same random sequence.
typedef TestRandom Random;

// Where the objects are placed: the aircraft's point and its ground.
struct Site {
  double latitude, longitude, ground, cosLatitude;
};

// Code written record by record into the data's room (the generator stops
// adding records before the largest would not fit).
struct Code {
  uint8_t* at;
  uint32_t size;
  uint32_t room;
  template <typename T>
  void Put(T v) {
    std::memcpy(at + size, &v, sizeof v);
    size += sizeof v;
  }
  void PutAt(uint32_t offset, int32_t v) { std::memcpy(at + offset, &v, 4); }
  void End() { Put<uint16_t>(0xF001); }
  void Reference(const Site& site, double east, double north, double up) {
    Put<uint16_t>(0xF002);
    Put(static_cast<float>(site.latitude + north / kUnitsPerDegree));
    Put(static_cast<float>(site.longitude + east / (kUnitsPerDegree * site.cosLatitude)));
    Put(static_cast<float>(site.ground + up));
    std::memset(at + size, 0, 16);
    size += 16;
  }
  uint32_t Sphere(float x, float y, float z, float radius) {
    const uint32_t record = size;
    Put<uint16_t>(0xF004);
    Put<uint16_t>(26);
    Put<int32_t>(0);  // skip offset: SkipHere
    Put<uint16_t>(0);
    for (float v : {x, y, z, radius}) Put(v);
    return record;
  }
  void SkipHere(uint32_t sphere) { PutAt(sphere + 4, static_cast<int32_t>(size - sphere)); }
  uint32_t Call() {
    const uint32_t record = size;
    Put<uint16_t>(0xF000);
    Put<int32_t>(0);
    return record;
  }
  void Triangles(const float (*t)[12], int n) {
    Put<uint16_t>(0xF005);
    Put<int32_t>(n);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 12; ++k) Put(t[i][k]);
  }
  void Square(float x0, float z0, float x1, float z1, float y) {
    const float t[2][12] = {{x0, y, z0, x1, y, z0, x1, y, z1, 0, 1, 0}, {x0, y, z0, x1, y, z1, x0, y, z1, 0, 1, 0}};
    Triangles(t, 2);
  }
};

// A reference point near the aircraft, a few kilometres off or far away.
void RandomReference(Random& rng, Code& c, const Site& site) {
  const double spread[] = {60.0, 3000.0, 200000.0};
  const double s = spread[rng.Below(3)];
  const double north = rng.Range(-s, s), east = rng.Range(-s, s);
  c.Reference(site, east, north, rng.Range(-20, 200));
}

// Records of random kinds; calls and skips lead forward to record starts.
void RandomCode(Random& rng, Code& c, const Site& site) {
  uint32_t starts[17], spheres[16], calls[16];
  int nStarts = 0, nSpheres = 0, nCalls = 0;
  RandomReference(rng, c, site);
  const int records = 2 + rng.Below(14);
  const uint32_t largest = 6 + 3 * 48;  // three triangles
  for (int k = 0; k < records && c.size + largest + 2 <= c.room; ++k) {
    starts[nStarts++] = c.size;
    const int kind = rng.Below(20);
    if (kind < 4) {
      RandomReference(rng, c, site);
    } else if (kind < 10) {
      spheres[nSpheres++] = c.Sphere(rng.Range(-30, 30), rng.Range(-20, 40), rng.Range(-30, 30), rng.Range(0.5, 45));
    } else if (kind < 16) {
      float t[3][12];
      const int n = rng.Below(4);
      for (int i = 0; i < n; ++i) RandomTriangleInto(rng, t[i]);
      c.Triangles(t, n);
    } else if (kind < 18) {
      calls[nCalls++] = c.Call();
    } else if (kind < 19) {
      c.End();
    } else {
      c.Put<uint16_t>(0xF003);
    }
  }
  starts[nStarts++] = c.size;
  c.End();
  const auto target = [&](uint32_t from) {
    uint32_t to;
    do {
      to = starts[rng.Below(nStarts)];
    } while (to <= from && to != starts[nStarts - 1]);
    return static_cast<int32_t>(to - from);
  };
  for (int k = 0; k < nSpheres; ++k) c.PutAt(spheres[k] + 4, target(spheres[k]));
  for (int k = 0; k < nCalls; ++k) c.PutAt(calls[k] + 2, target(calls[k]));
}

void WriteVariedCode(Random& rng, uint8_t* at, const Site& site) {
  Code c = {at, 0, kDataSize - kCodeStart};
  const int kind = rng.Below(3);
  if (kind == 0) {  // a building: walls and a roof in a sphere
    c.Reference(site, rng.Range(-150, 150), rng.Range(-150, 150), rng.Range(0, 30));
    const float h = rng.Range(2, 20);
    const uint32_t sphere = c.Sphere(0, h, 0, rng.Range(10, 30));
    const float walls[2][12] = {{-10, 0, -10, 10, 0, -10, 10, 2 * h, -10, 0, 0, -1},
                                {10, 0, -10, 10, 0, 10, 10, 2 * h, 10, 1, 0, 0}};
    c.Triangles(walls, 2);
    c.Square(-10, -10, 10, 10, 2 * h);
    c.End();
    c.SkipHere(sphere);
    c.End();
  } else if (kind == 1) {  // a square in its sphere
    c.Reference(site, rng.Range(-100, 100), rng.Range(-100, 100), 0);
    const float x = rng.Range(-5, 5), y = rng.Range(0, 30), radius = rng.Range(5, 40);
    const uint32_t sphere = c.Sphere(x, y, 0, radius);
    c.Square(-20, -20, 20, 20, 0);
    c.End();
    c.SkipHere(sphere);
    c.End();
  } else {
    RandomCode(rng, c, site);
  }
}

double AircraftLatitude() { return GetVar(71) / kUnitsPerDegree; }
double AircraftLongitude() { return GetVar(72) / 16777216.0 / 16777216.0 * 360.0; }

// The list holds the objects present, in their order.
void Rebuild() {
  uint8_t* g3d = G3dBlock();
  if (!g3d || !g_array || !g_data) return;
  const double lat0 = AircraftLatitude();
  const double lon0 = AircraftLongitude();
  const double ground = GetVar(2) / 256.0;
  int32_t count = 0;
  const Site site = {lat0, lon0, ground, std::cos(lat0 * 3.141592653589793 / 180.0)};
  Random rng = {g_variedSeed};
  for (int i = 0; i < kObjectCount + g_gridCount; ++i) {
    const int varied = i >= kObjectCount && g_varied;
    const SceneryObject o = i < kObjectCount ? g_objects[i] : varied ? SceneryObject{} : GridObject(i - kObjectCount);
    if (!o.present && !varied) continue;
    uint8_t* data = g_data + kDataSize * i;
    std::memset(data, 0, kDataSize);
    std::memcpy(data + kDirectory, "PNTR", 4);
    const int32_t entries = 1;
    std::memcpy(data + kDirectory + 4, &entries, 4);
    std::memcpy(data + kDirectory + 8, "BLCK", 4);
    const uint32_t offset = kCodeStart - (kDirectory + 8);
    std::memcpy(data + kDirectory + 12, &offset, 4);
    const double lat = lat0 + o.north / kUnitsPerDegree;
    const double lon = lon0 + o.east / (kUnitsPerDegree * std::cos(lat0 * 3.141592653589793 / 180.0));
    if (varied)
      WriteVariedCode(rng, data + kCodeStart, site);
    else
      WriteCode(data + kCodeStart, o, lat, lon, ground);
    uint8_t* record = g_array + kObjectSize * count;
    std::memset(record, 0, kObjectSize);
    const uint32_t pointer = reinterpret_cast<uint32_t>(data);
    std::memcpy(record + kDataPointer, &pointer, 4);
    ++count;
  }
  uint8_t* header = g3d + kObjectList;
  std::memcpy(header, &count, 4);
  const uint32_t array = reinterpret_cast<uint32_t>(g_array);
  std::memcpy(header + 12, &array, 4);
}

SceneryObject* Find(const char* name) {
  for (SceneryObject& o : g_objects)
    if (!std::strcmp(o.name, name)) return &o;
  return nullptr;
}

double Decode64(const uint8_t* p) {
  uint32_t fraction;
  int32_t integer;
  std::memcpy(&fraction, p, 4);
  std::memcpy(&integer, p + 4, 4);
  const double f = fraction / 4294967295.0;
  return integer < 0 ? integer - f : integer + f;
}

}  // namespace

void SceneryInit() {
  Reserve(kObjectCount);
  Rebuild();
}

// The grid or the varied objects in place of the ones there were.
int SceneryExtra(int count, double spacing, int varied, uint32_t seed) {
  if (count < 0 || !Reserve(kObjectCount + count)) return 0;
  g_gridCount = count;
  g_gridSpacing = spacing;
  g_varied = varied;
  g_variedSeed = seed;
  Rebuild();
  int32_t objects;
  std::memcpy(&objects, G3dBlock() + kObjectList, 4);
  Rec("scenery objects=%d data-bytes=%u", objects, static_cast<unsigned>(objects) * kDataSize);
  return 1;
}

int SceneryGrid(int count, double spacing) { return SceneryExtra(count, spacing, 0, 0); }

int SceneryVaried(int count, uint32_t seed) { return SceneryExtra(count, 0.0, 1, seed); }

int SceneryPlace(const char* name, double east, double north) {
  SceneryObject* o = Find(name);
  if (!o) return 0;
  o->east = east;
  o->north = north;
  o->present = 1;
  Rebuild();
  return 1;
}

int SceneryRemove(const char* name) {
  SceneryObject* o = Find(name);
  if (!o) return 0;
  o->present = 0;
  Rebuild();
  return 1;
}

void RecordWalkerView(int frame) {
  uint8_t* global = GlobalBlock();
  uint8_t* g3d = G3dBlock();
  if (!global || !g3d) return;
  const double lat = Decode64(global + 0x35B0) / kUnitsPerDegree;
  const double lon = Decode64(global + 0x35B8) / 11930464.711111;
  const double alt = Decode64(global + 0x35C0);
  uint32_t heading32;
  std::memcpy(&heading32, global + 0x35C8 + 8, 4);
  float m[16];
  std::memcpy(m, g3d + kViewMatrix, sizeof m);
  // The matrix is R_y(-heading) R_x(-pitch) with its third column scaled by
  // 0.5 / zoom: the column's length gives the zoom, its row 1 the pitch.
  const double depth = std::sqrt(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]);
  const double zoom = depth > 0 ? 0.5 / depth : 0.0;
  const double pitch = depth > 0 ? -std::asin(m[6] / depth) * 180.0 / 3.141592653589793 : 0.0;
  char t[6][32];
  FormatNumber(lat, 7, t[0], sizeof t[0]);
  FormatNumber(lon, 7, t[1], sizeof t[1]);
  FormatNumber(alt, 3, t[2], sizeof t[2]);
  FormatNumber(heading32 / 4294967295.0 * 360.0, 3, t[3], sizeof t[3]);
  FormatNumber(pitch, 3, t[4], sizeof t[4]);
  FormatNumber(zoom, 4, t[5], sizeof t[5]);
  char number[24] = "";
  if (frame >= 0) std::snprintf(number, sizeof number, " frame=%d", frame);
  Rec("walker-view%s lat=%s lon=%s eye_m=%s heading=%s head-pitch=%s zoom=%s", number, t[0], t[1], t[2], t[3], t[4],
      t[5]);
}
