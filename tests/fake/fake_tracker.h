// The fake's head tracker memory (host/platform_tracker.h): a block of bytes
// that exists when the test says so, with every open, close and read counted
// and a hook that runs after each read (a tracker writing meanwhile).
#pragma once
#include <cstdint>
#include "host/platform_tracker.h"

// The memory exists under name with size bytes, all zero (a tracker started).
void FakeTrackerCreate(const char* name, uint32_t size);
// It exists no more: a mapping made before keeps working, as a view of a
// closed mapping does; new opens fail.
void FakeTrackerRemove();
// The bytes, for the test to write a pose into (null when never created).
uint8_t* FakeTrackerBytes();
// From now on reads of the mapping fail (0: they work again).
void FakeTrackerFailReads(int fail);
// Runs after every read of the mapping, with the reads counted from 1.
void FakeTrackerOnRead(void (*hook)(int readNumber));
int FakeTrackerOpenCalls();   // every open tried, found or not
int FakeTrackerReadCalls();
int FakeTrackerMapped();      // 1 while the module holds a mapping

// Nothing exists, nothing counted (FakeReset does every part).
void FakeTrackerReset();
