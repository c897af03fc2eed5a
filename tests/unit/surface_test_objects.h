// Scenery objects with surface geometry code in fake host memory, for the
// surface search's tests, benchmark and fuzz target.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/view_engine.h"
#include "fake/fake_platform.h"
#include "host/host_layout.h"

// One geometry code sequence, built record by record.
struct SurfaceCode {
  std::vector<uint8_t> bytes;

  size_t Size() const { return bytes.size(); }
  template <typename T>
  void Put(const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  }
  template <typename T>
  void PutAt(size_t at, const T& v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
  }
  void Op(uint16_t code) { Put(code); }
  void End() { Op(kSurfaceOpEnd); }
  // Returns the record's offset in the sequence.
  size_t Call(int32_t offset) {
    size_t at = Size();
    Op(kSurfaceOpCall);
    Put(offset);
    return at;
  }
  void Reference(float latitude, float longitude, float altitude) {
    Op(kSurfaceOpReference);
    Put(latitude);
    Put(longitude);
    Put(altitude);
    bytes.insert(bytes.end(), 16, 0);
  }
  // A bounding sphere whose block runs until SkipHere(at) is called.
  size_t Sphere(float x, float y, float z, float radius, uint16_t headerLength = 26) {
    size_t at = Size();
    Op(kSurfaceOpSphere);
    Put(headerLength);
    Put(int32_t(0));
    Put(uint16_t(0));
    Put(x);
    Put(y);
    Put(z);
    Put(radius);
    return at;
  }
  void SkipHere(size_t sphere) { PutAt(sphere + 4, static_cast<int32_t>(Size() - sphere)); }
  // Triangles of 12 floats each: A, B, C, normal.
  void Triangles(const std::vector<std::vector<float>>& list) {
    Op(kSurfaceOpTriangles);
    Put(static_cast<int32_t>(list.size()));
    for (const auto& t : list)
      for (int i = 0; i < 12; ++i) Put(i < static_cast<int>(t.size()) ? t[i] : 0.0f);
  }
  // A level square x0..x1, z0..z1 at height y as two triangles facing up.
  void Square(float x0, float z0, float x1, float z1, float y) {
    Triangles({{x0, y, z0, x1, y, z0, x1, y, z1, 0, 1, 0}, {x0, y, z0, x1, y, z1, x0, y, z1, 0, 1, 0}});
  }
};

// A whole object: a reference point (at sea level), one bounding sphere of
// centre (x, y, 0) and the given radius around a level square x0..x1,
// z0..z1 at the sphere's height (relative to its centre).
inline SurfaceCode SquareInSphere(float latitude, float longitude, float x, float y, float radius, float x0, float z0,
                                  float x1, float z1) {
  SurfaceCode c;
  c.Reference(latitude, longitude, 0.0f);
  const size_t s = c.Sphere(x, y, 0, radius);
  c.Square(x0, z0, x1, z1, 0);
  c.End();
  c.SkipHere(s);
  c.End();
  return c;
}

// The 3D module's object list with room for capacity objects; each object's
// data (block directory, then its code) is carved from one pool, or put in
// a region of its own.
struct FakeObjectList {
  HostAddress header = 0;
  HostAddress array = 0;
  HostAddress pool = 0;
  uint32_t poolSize = 0;
  uint32_t poolUsed = 0;
  int32_t count = 0;
  int32_t capacity = 0;

  static const uint32_t kCodeStart = 0x100;  // code offset in the data

  FakeObjectList(ViewEngine* e, int32_t capacityIn, uint32_t poolBytes = 0) : capacity(capacityIn) {
    header = FakeHostAlloc(16);
    array = FakeHostAlloc(kSceneryObjectSize * static_cast<uint32_t>(capacity > 0 ? capacity : 1));
    FakeHostPut<uint32_t>(header + kObjectListArray, array);
    if (poolBytes) {
      pool = FakeHostAlloc(poolBytes);
      poolSize = poolBytes;
    }
    e->host.objectListAddress = header;
  }

  // Returns the address of the object's data; at: put there instead (memory
  // the caller has mapped).
  HostAddress Add(const SurfaceCode& code, int ownRegion = 0, HostAddress at = 0) {
    const uint32_t size = kCodeStart + static_cast<uint32_t>(code.Size());
    HostAddress data;
    if (at) {
      data = at;
    } else if (ownRegion || pool == 0 || poolUsed + size > poolSize) {
      data = FakeHostAlloc(size < 200 ? 200 : size);
    } else {
      data = pool + poolUsed;
      poolUsed += (size + 15u) & ~15u;
    }
    const HostAddress directory = data + kBlockDirectory;
    std::memcpy(FakeHostBytes(directory, 4), "PNTR", 4);
    FakeHostPut<int32_t>(directory + 4, 1);
    std::memcpy(FakeHostBytes(directory + 8, 4), "BLCK", 4);
    FakeHostPut<uint32_t>(directory + 12, kCodeStart - (kBlockDirectory + 8));
    if (code.Size()) std::memcpy(FakeHostBytes(data + kCodeStart, static_cast<uint32_t>(code.Size())), code.bytes.data(), code.Size());
    FakeHostPut<uint32_t>(array + kSceneryObjectSize * static_cast<uint32_t>(count) + kSceneryObjectData, data);
    ++count;
    FakeHostPut<int32_t>(header, count);
    return data;
  }
};
