#include "ui/tracker_status.h"

#include <cmath>
#include <cstdio>

#include "engine/head_tracker.h"

namespace {

// Rounded for the line; -0 shows as 0.
double Shown(double v, double scale) {
  const double r = std::round(v * scale);
  return r == 0.0 ? 0.0 : r;
}

}  // namespace

void FormatTrackerStatus(const HeadTrackerState& t, int on, int stepping, char* out, int size) {
  if (!on) {
    std::snprintf(out, size, "Head tracking is off.");
  } else if (!stepping) {
    std::snprintf(out, size, "Head tracking waits for the internal pilot view.");
  } else if (!t.open) {
    std::snprintf(out, size, "No tracker found: looking once a second.");
  } else if (!HeadTrackerFound(&t)) {
    std::snprintf(out, size, "Tracker found, but it sends no pose.");
  } else {
    const double* p = t.raw;
    std::snprintf(out, size, "Tracker found: turn %.0f, pitch %.0f, bank %.0f deg; x %.0f, y %.0f, z %.0f mm",
                  Shown(p[kHeadHeading], 1.0), Shown(p[kHeadPitch], 1.0), Shown(p[kHeadBank], 1.0),
                  Shown(p[kHeadEyeX], 1000.0), Shown(p[kHeadEyeY], 1000.0), Shown(p[kHeadEyeZ], 1000.0));
  }
}
