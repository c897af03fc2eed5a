#include "unit/allocation_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
int g_counting = 0;
long g_allocations = 0;
}  // namespace

void StartCountingAllocations() {
  g_allocations = 0;
  g_counting = 1;
}

long StopCountingAllocations() {
  g_counting = 0;
  return g_allocations;
}

int AllocationsAreCounted() {
  StartCountingAllocations();
  int* volatile probe = new int(7);
  delete probe;
  return StopCountingAllocations() == 1;
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every allocation already goes through its allocator,
// also those made inside shared libraries: count there. Replacing operator
// new here would pair some of its blocks with the sanitizer's.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
namespace {
void OnAllocation(const volatile void*, size_t) {
  if (g_counting) ++g_allocations;
}
void OnRelease(const volatile void*) {}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
}  // namespace
#else
namespace {
void* CountedAllocation(std::size_t size) {
  if (g_counting) ++g_allocations;
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
