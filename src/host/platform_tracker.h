// The seam's head tracker memory: a named shared memory that an open head
// tracker writes, mapped read-only. Win32: src/win32/tracker_memory_win32.cpp;
// fake: tests/fake/fake_tracker.cpp.
#pragma once
#include <cstdint>

// Maps the named memory if it exists now, its first size bytes, for
// reading only; 1 when mapped. Never waits.
int PlatformTrackerMemoryOpen(const char* name, uint32_t size);
void PlatformTrackerMemoryClose();
// Copies size bytes from offset of the mapped memory; 0 when nothing is
// mapped or the range lies outside what was mapped.
int PlatformTrackerMemoryRead(uint32_t offset, void* out, uint32_t size);
