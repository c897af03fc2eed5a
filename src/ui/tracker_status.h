// The head tracking part's live line: whether a tracker is found and the
// pose it gives, in the pilot's terms.
#pragma once

struct HeadTrackerState;

enum { kTrackerStatusSize = 160 };

// on: the head tracking switch; stepping: the internal view functions are
// on (the engine, and with it the tracker, runs only then).
void FormatTrackerStatus(const HeadTrackerState& t, int on, int stepping, char* out, int size);
