// Fuzz target of the walker's surface search: the input becomes the 3D
// module's object list and each object's geometry code in fake host memory.
// Whatever the code says, the search must end, stay inside fake memory and
// never crash.
//
// Input: byte 0 flags, byte 1 the number of objects (1 to 4, low bits);
// the rest is split evenly into the objects' geometry code.
#include <cstddef>
#include <cstdint>

#include "core/module_state.h"
#include "engine/surface_search.h"
#include "fake/fake_platform.h"
#include "host/import_table.h"
#include "unit/surface_test_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FakeReset();
  ImportTable[1] = 0;
  ResetModuleState();
  ViewEngine* e = &Module().engine;
  const uint8_t flags = data[0];
  const int objects = 1 + (data[1] & 3);
  data += 2;
  size -= 2;

  FakeObjectList list(e, objects);
  const size_t part = size / static_cast<size_t>(objects);
  for (int i = 0; i < objects; ++i) {
    SurfaceCode code;
    code.bytes.assign(data + part * static_cast<size_t>(i), data + part * static_cast<size_t>(i + 1));
    // Each object's data in a region of its own: running off its end meets
    // unmapped memory, as in the host.
    const HostAddress at = list.Add(code, 1);
    if ((flags & 0x10) && i == 0) FakeHostSetReadable(at, 0);
  }
  if (flags & 0x01) FakeHostPut<int32_t>(list.header, objects + 7);  // past the array
  if (flags & 0x02) FakeHostPut<int32_t>(list.header, -1);

  SurfaceProbe probe = {{47.5, -122.25, 0.0}, {0.0, 100000.0, 0.0}, {0.0, -1.0, 0.0}, 0.0};
  if (flags & 0x04) probe.rayDirection = {0.1, -0.99, 0.0};  // the exact path for every sphere
  if (flags & 0x08) probe.position = {89.9, 179.9, 0.0};      // near the pole and the antimeridian
  const int failed = FakeHostFailedReads();
  FindWalkerSurface(e, &probe);
  // Every read went where a probe had found readable memory.
  if (FakeHostFailedReads() != failed) __builtin_trap();
  return 0;
}
