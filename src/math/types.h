// Plain value types shared by every layer.
#pragma once

// In a local frame x east, y up, z north, metres (unless a user says otherwise).
struct Vec3 {
  double x;
  double y;
  double z;
};

// Latitude and longitude in radians (north and east positive), altitude in feet.
struct GeoPoint {
  double latitude;
  double longitude;
  double altitude;
};
