// The host's tower view camera: the one way the camera features move it.
#pragma once
#include "host/host_types.h"
#include "math/types.h"

// The five tower view fields inside GLOBAL.DLL; 0 until the block is known.
struct TowerPositionFields {
  HostAddress latitudeFraction;
  HostAddress latitudeInteger;
  HostAddress longitudeFraction;
  HostAddress longitudeInteger;
  HostAddress altitude;
};

// Recomputes the field addresses from the engine's tower block; a block of 0
// (GLOBAL.DLL not found yet) leaves them as they are.
void UpdateTowerFields(TowerPositionFields* fields, HostAddress towerBlock);
// Moves the tower view camera; does nothing until the fields are known, nor
// for a point that is not a number or a latitude beyond a pole.
void SetTowerPosition(const TowerPositionFields& fields, const GeoPoint& point);
