#include "features/ground_pick.h"

#include <cmath>

#include "engine/view_engine.h"
#include "features/aircraft_position.h"
#include "features/feature_context.h"
#include "host/platform_window.h"
#include "math/geodesy.h"
#include "math/magnitude.h"
#include "math/units.h"
#include "math/vec3.h"
#include "settings/settings.h"

namespace {
// The cockpit view's depth at zoom 1, in screen widths.
const double kScreenDepth = 1.2;
// A ray this close to level never meets the ground.
const double kLevelRay = 1e-10;
// Sine of the angle below level at which a ray from h metres above the
// sphere grazes it; a ray less steep passes the horizon and meets the Earth
// nowhere, though it meets the flat ground the hit is taken on (a dip of
// 3.07 degrees at 30,000 ft, where the flat hit is then 170.6 km away; at
// 100 ft, 9.85 km). An eye on or below the ground (h <= 0) sees every
// downward ray meet it: 0, and the pick is the flat hit as before.
double HorizonDip(double h) {
  if (!(h > 0.0)) return 0.0;
  return std::sqrt(2.0 * kEarthRadius * h + h * h) / (kEarthRadius + h);
}

}  // namespace

int GroundPick(const FeatureContext& c, GeoPoint* point) {
  if (c.settings->InternalViewActive == 0) return 0;
  const WindowHandle window = KnownWindow(c.mainWindow);
  int cx = 0, cy = 0, width = 0, height = 0;
  if (!PlatformCursorInClient(window, &cx, &cy) || !PlatformClientSize(window, &width, &height)) return 0;
  if (width <= 0 || height <= 0) return 0;

  const AircraftState& a = *c.aircraft;
  const ViewEngine& e = *c.engine;
  // The local frame stands on the ground below the aircraft: x right, y up, z ahead.
  const Vec3 eye = {0.0, a.heightAboveGround * kMetresPerFoot, 0.0};
  const double w = width;
  const double h = height;
  Vec3 d = {cx / w - 0.5, cy / h - 0.5, kScreenDepth * e.cockpit.zoom};
  if (w < h) {
    d.x *= w / h;
  } else {
    d.y *= h / w;
  }
  d.y = -d.y;  // screen rows grow downwards
  if (e.viewCopy.viewType != kViewTypeCockpit) return 0;

  RotateX(d, e.cockpit.look.x * kDegToRad);
  RotateY(d, e.cockpit.look.y * kDegToRad);
  RotateZ(d, a.bank * kDegToRad);
  RotateX(d, a.pitch * kDegToRad);
  RotateY(d, a.heading * kDegToRad);
  Normalize(d);
  if (d.y > 0.0) return 0;  // above the horizon
  if (Abs(d.y) < kLevelRay) return 0;
  if (-d.y < HorizonDip(eye.y)) return 0;  // misses the Earth: beyond its horizon

  const double t = -eye.y / d.y;
  const Vec3 hit = {eye.x + t * d.x, 0.0, eye.z + t * d.z};
  GeoPoint found = LocalToGeo(AircraftPosition(a), hit);
  found.altitude = a.groundAltitude;
  if (!std::isfinite(found.latitude) || !std::isfinite(found.longitude) || !std::isfinite(found.altitude)) return 0;
  *point = found;
  return 1;
}
