// libFuzzer target: any bytes as a preset file. The reader must stay inside
// its buffers and leave only finite values in the table.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "features/view_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (file == nullptr) return 0;
  ResetViewPresets();
  ReadViewPresetStream(file);
  std::fclose(file);
  for (int i = 0; i < kViewPresetCount; ++i) {
    const ViewPreset& v = *ViewPresetSlot(i);
    const double values[] = {v.position.x, v.position.y, v.position.z, v.direction.x,
                             v.direction.y, v.direction.z, v.zoom};
    for (double x : values) {
      if (!std::isfinite(x)) std::abort();
    }
  }
  return 0;
}
