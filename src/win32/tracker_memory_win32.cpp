// The seam's head tracker memory on real Windows: the tracker's named file
// mapping, opened for reading only. No mutex is taken: the frame must never
// wait on the tracker, and the reader finds a torn pose by its counter.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "host/platform_tracker.h"

namespace {

HANDLE g_mapping = nullptr;
const volatile unsigned char* g_view = nullptr;
uint32_t g_size = 0;

}  // namespace

int PlatformTrackerMemoryOpen(const char* name, uint32_t size) {
  if (g_view) return 1;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
  if (!mapping) return 0;
  // Fails when the tracker's memory is smaller than the record.
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  if (!view) {
    CloseHandle(mapping);
    return 0;
  }
  g_mapping = mapping;
  g_view = static_cast<const volatile unsigned char*>(view);
  g_size = size;
  return 1;
}

void PlatformTrackerMemoryClose() {
  if (g_view) UnmapViewOfFile(const_cast<unsigned char*>(g_view));
  if (g_mapping) CloseHandle(g_mapping);
  g_view = nullptr;
  g_mapping = nullptr;
  g_size = 0;
}

int PlatformTrackerMemoryRead(uint32_t offset, void* out, uint32_t size) {
  if (!g_view || offset > g_size || size > g_size - offset) return 0;
  // Each read happens here and in this order: the counter before and after
  // the pose must really be read before and after it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  unsigned char* to = static_cast<unsigned char*>(out);
  for (uint32_t i = 0; i < size; ++i) to[i] = g_view[offset + i];
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return 1;
}
