// Plain types shared by the module's portable code and the host binding.
#pragma once
#include <cstdint>

// An address in the host's 32-bit address space. In the DLL it is a real
// pointer value; in native tests it points into a fake address space.
typedef uint32_t HostAddress;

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
