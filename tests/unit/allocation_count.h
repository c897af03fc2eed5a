// Counting the allocations of a stretch of code: this test program's global
// operator new (or, under AddressSanitizer, its allocator's hook) counts
// while counting.
#pragma once

// Starts counting from 0.
void StartCountingAllocations();
// Stops and gives the count.
long StopCountingAllocations();
// 1 when the count sees an allocation at all (one new and delete give 1).
int AllocationsAreCounted();
