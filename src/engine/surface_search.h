// The walker's surface search: the highest solid surface straight below a
// point among the scenery objects the host's 3D module holds, found by
// running each object's surface geometry code against a vertical ray.
#pragma once
#include "host/host_types.h"
#include "math/types.h"

struct ViewEngine;

// Nearest hit distance that means "no hit".
const double kNoSurfaceHit = 1e10;

// One search. The local frame lies at sea level under position: x east,
// y up, z north, metres.
struct SurfaceProbe {
  Vec3 position;  // latitude deg, longitude deg, altitude (0)
  Vec3 rayOrigin;
  Vec3 rayDirection;
  double best;  // nearest hit distance along the ray; kNoSurfaceHit for none
};

// Sets best to kNoSurfaceHit, then runs the geometry of every object of the
// 3D module's list. 1 when the list was walked, 0 when its address is not
// known yet or its header is unreadable.
int FindWalkerSurface(const ViewEngine* engine, SurfaceProbe* probe);

// Runs one geometry code sequence at pc with the given inherited offset.
// Reads stay within a window from pc on (see the .cpp).
void TraceSurfaceCode(const ViewEngine* engine, HostAddress pc, const Vec3& inherited, SurfaceProbe* probe);

// 1 when the ray o + t d meets the sphere of centre c and squared radius r2;
// t0 and t1 (may be null) receive the two distances.
int RaySphereHit(const Vec3& o, const Vec3& d, const Vec3& c, double r2, double* t0, double* t1);

// Distance along the ray to the triangle record (A, B, C, normal: 12 floats)
// whose vertices are relative to offset, or kNoSurfaceHit when it misses.
// Points on an edge count as inside.
double RayTriangleDistance(const float triangle[12], const Vec3& o, const Vec3& d, const Vec3& offset);
