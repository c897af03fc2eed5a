#include "fake/fake_tracker.h"

#include <cstring>

namespace {

const uint32_t kCapacity = 4096;
uint8_t g_bytes[kCapacity];
char g_name[64];
uint32_t g_size = 0;
int g_exists = 0;
int g_mapped = 0;
uint32_t g_mappedSize = 0;
int g_failReads = 0;
int g_opens = 0;
int g_reads = 0;
void (*g_hook)(int) = nullptr;

}  // namespace

void FakeTrackerReset() {
  std::memset(g_bytes, 0, sizeof g_bytes);
  g_name[0] = 0;
  g_size = 0;
  g_exists = 0;
  g_mapped = 0;
  g_mappedSize = 0;
  g_failReads = 0;
  g_opens = 0;
  g_reads = 0;
  g_hook = nullptr;
}

void FakeTrackerCreate(const char* name, uint32_t size) {
  std::strncpy(g_name, name, sizeof g_name - 1);
  g_name[sizeof g_name - 1] = 0;
  g_size = size < kCapacity ? size : kCapacity;
  std::memset(g_bytes, 0, sizeof g_bytes);
  g_exists = 1;
}

void FakeTrackerRemove() { g_exists = 0; }
uint8_t* FakeTrackerBytes() { return g_size ? g_bytes : nullptr; }
void FakeTrackerFailReads(int fail) { g_failReads = fail; }
void FakeTrackerOnRead(void (*hook)(int)) { g_hook = hook; }
int FakeTrackerOpenCalls() { return g_opens; }
int FakeTrackerReadCalls() { return g_reads; }
int FakeTrackerMapped() { return g_mapped; }

int PlatformTrackerMemoryOpen(const char* name, uint32_t size) {
  ++g_opens;
  if (g_mapped || !g_exists || std::strcmp(name, g_name) != 0 || size > g_size) return 0;
  g_mapped = 1;
  g_mappedSize = size;
  return 1;
}

void PlatformTrackerMemoryClose() {
  g_mapped = 0;
  g_mappedSize = 0;
}

int PlatformTrackerMemoryRead(uint32_t offset, void* out, uint32_t size) {
  if (!g_mapped || g_failReads || offset > g_mappedSize || size > g_mappedSize - offset) return 0;
  std::memcpy(out, g_bytes + offset, size);
  ++g_reads;
  if (g_hook) g_hook(g_reads);
  return 1;
}
