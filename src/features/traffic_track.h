// The traffic track view: the pilot's head follows the nearest or a chosen
// AI aircraft.
#pragma once

struct AircraftState;
struct FeatureContext;
struct Settings;
struct TrafficItem;
struct TrafficRank;

// At most this many aircraft of the host's traffic are looked at per step.
enum { kTrafficCapacity = 512 };

// Clears the track index and the locked name (the module's reset).
void ResetTrafficTrack();
// One frame of the traffic view (only while it is on): reads the traffic,
// sorts it by distance and turns the head toward the tracked aircraft.
void RunTrafficTrackStep(const FeatureContext& c);
// On and off; switching it on turns the scenery padlock off, off forgets
// the tracked aircraft.
void ToggleTrafficTrackView(Settings* s);
// Locks onto the tracked aircraft by name, or releases it.
void ToggleTrafficLock(Settings* s);
// Forgets the tracked aircraft and its lock.
void StopTrafficTrack(Settings* s);
// The next aircraft in order of distance; the nearest one.
void NextTraffic();
void NearestTraffic();

// Position of the tracked aircraft in the distance-sorted traffic (0 = nearest).
int TrafficTrackIndex();
// The name the lock holds; empty until captured.
const char* TrafficLockedName();

// The last step's measured items and their distance order, for a
// measurement that checks them; the number of items (0: none measured).
int LastTrafficStep(const TrafficItem** items, const TrafficRank** order);

// Fills the offset in the own aircraft's axes, the distance and the
// excluded flag of n items read from the host. Item i is the step's slot i:
// its earth-centred position is kept while the position's bits stay the same.
void MeasureTraffic(TrafficItem* items, int n, const AircraftState& own, const Settings& s);
// One place in the distance order of the traffic.
struct TrafficRank {
  double distance;
  int group;  // 0 trackable, 1 trackable without a distance, 2 and 3 the same excluded
  int item;   // index into the measured items
};
// The order of n measured items: trackable ones first, each group by
// increasing distance (equal distances in no particular order).
void SortTraffic(const TrafficItem* items, int n, TrafficRank* order);
