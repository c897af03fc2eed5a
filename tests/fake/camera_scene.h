// Host pieces for the camera feature tests and benchmarks: the tower view
// fields, the aircraft container with many AI aircraft, and points placed
// by local offsets.
#pragma once
#include <cstdint>

#include "host/host_types.h"
#include "math/types.h"

// Maps a GLOBAL.DLL tower block, points the module's tower fields at it.
void InstallFakeTower();
// The tower view camera as the host would read it (latitude, longitude in
// radians, altitude in whole metres converted to feet). Western longitudes only.
GeoPoint FakeTowerPoint();

// acontain.dll with room for capacity aircraft, none reported yet; the
// module's traffic interface is connected to it.
void InstallFakeTraffic(int capacity);
// Aircraft i (below capacity) at a point; the name is copied as it is, up
// to 40 bytes, so that a name without a terminator can be given.
void FakeTrafficSet(int i, const GeoPoint& point, const char* name);
// How many aircraft the container reports (may exceed the capacity: the
// container then answers null beyond it).
void FakeTrafficSetCount(int n);
// The container answers null for aircraft i.
void FakeTrafficSetNull(int i, int null);
// Where aircraft i's container object and its aircraft data lie.
HostAddress FakeTrafficObject(int i);
HostAddress FakeTrafficData(int i);

// Puts the module's aircraft at a point, heightAboveGround feet above the
// ground (the ground altitude follows); attitude and velocity as they were.
void PutOwnAircraft(const GeoPoint& at, double heightAboveGround);

// The point east and north metres of origin, at the given altitude (feet).
GeoPoint PointFrom(const GeoPoint& origin, double east, double north, double altitudeFeet);
// Local offset of p from origin (east, up, north), metres, both taken on
// the sphere the module places points on (altitudes ignored).
Vec3 OffsetOf(const GeoPoint& p, const GeoPoint& origin);

// The heaviest realistic frame: fresh module and fake host, cockpit view
// with the internal view functions and every head effect on, fly-by on and
// the traffic view on with the given number of aircraft within range; the
// clock is past the start-up delay (at 2000 ms).
void SetUpHeaviestFrame(int traffic);
// One frame of it at the given clock (the fake panel's log is emptied first).
void RunHeaviestFrame(uint32_t ms);
