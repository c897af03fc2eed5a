// The aircraft quantities derived from the host variables every frame.
#pragma once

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

// From the current values of the host variables (refreshed by the caller).
void DeriveAircraftState(AircraftState* a);
