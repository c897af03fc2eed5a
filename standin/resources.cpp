// What the process holds: its resident memory and its open handles.
#include "scenario.h"

#include <psapi.h>

namespace {

// GetProcessHandleCount says 0 under Wine: count the handle values that
// DuplicateHandle accepts instead. Values are multiples of 4; the walk ends
// after a long run of values that are not handles.
int CountHandles() {
  const HANDLE self = GetCurrentProcess();
  const uintptr_t kGap = 4096;
  const uintptr_t kLast = uintptr_t(1) << 24;
  int count = 0;
  uintptr_t lastOpen = 0;
  for (uintptr_t v = 4; v < kLast && v - lastOpen <= kGap * 4; v += 4) {
    HANDLE copy = nullptr;
    if (DuplicateHandle(self, reinterpret_cast<HANDLE>(v), self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      CloseHandle(copy);
      ++count;
      lastOpen = v;
    }
  }
  return count;
}

int RecordResources(const Line&, int) {
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  unsigned long residentKb = 0;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
    residentKb = static_cast<unsigned long>(memory.WorkingSetSize / 1024);
  DWORD reported = 0;
  GetProcessHandleCount(GetCurrentProcess(), &reported);
  Rec("resources resident-kb=%lu handles=%d reported-handles=%lu", residentKb, CountHandles(),
      static_cast<unsigned long>(reported));
  return 1;
}

const CommandRow kRows[] = {
    {"record-resources", "record-resources", 0, 0, RecordResources},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
