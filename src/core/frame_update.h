// The per-frame heartbeat run on the host's message 1126.
#pragma once
#include "host/host_types.h"

// Aircraft quantities derived every frame after the first two seconds.
struct AircraftState {
  double latitude;    // radians
  double longitude;   // radians
  double altitude;    // feet
  double pitch;       // degrees
  double heading;     // degrees
  double bank;        // degrees
  double velocityX;   // lateral, m/s
  double velocityY;   // vertical, m/s
  double velocityZ;   // longitudinal, m/s
  double groundAltitude;     // feet
  double heightAboveGround;  // feet
  double loadFactor;         // g
  double groundTrack;        // degrees, 0..360
};

struct FrameClock {
  float previousStamp;  // ms, single precision like the host's own clock
  float frameDt;        // s, at most 1
  double runTime;       // s since load, never reset
  int approachSeeded;   // the approach point is seeded once per load
};

extern AircraftState g_aircraft;
extern FrameClock g_frameClock;

// The five tower view fields inside GLOBAL.DLL; 0 until the block is known.
struct TowerPositionFields {
  HostAddress latitudeFraction;
  HostAddress latitudeInteger;
  HostAddress longitudeFraction;
  HostAddress longitudeInteger;
  HostAddress altitude;
};
extern TowerPositionFields g_towerFields;

// Clears the clock, aircraft state and tower fields (start-up; tests).
void ResetFrameUpdate();
void RunFrameUpdate();
// Moves the host's tower view camera; does nothing until the fields are known.
void SetTowerPosition(const GeoPoint& point);
