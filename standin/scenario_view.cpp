// The host's views: which are shown, and what the host's own controls do
// to the shown one.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "scenario.h"

namespace {

// Turns text commands into changes of the host's view records: which views are shown, their
// angles, zoom, eye position and outside camera. Most handlers parse their numbers first and write
// afterwards, so a refused line, answered with 0, changes nothing. Commands that name no view act
// on the active one, or on the cockpit record when none is active; the spot command goes to the
// spot record whatever is shown. Zoom and lengths are stored as scaled integers, 64 steps to one
// for zoom and 256 for lengths.
HostView* ViewToChange() {
  int name;
  HostView* v = ActiveView(&name);
  return v ? v : ViewRecord(kViewCockpit);
}

bool ThreeDoubles(const Line& l, int start, double* v) {
  return l.count >= start + 3 && ParseDouble(l.token[start], &v[0]) && ParseDouble(l.token[start + 1], &v[1]) &&
         ParseDouble(l.token[start + 2], &v[2]);
}

// Rounds to the nearest integer, halves away from zero. The scaled value must fit in 16 signed
// bits, so eye offsets must stay below 128 and zooms below 512.
int16_t Fixed16(double v) { return static_cast<int16_t>(std::lround(v)); }

int Show(const Line& l, int first) {
  int shown = ViewNameFromText(l.token[first]);
  // -1 stands for no second view and is passed on as such; a second name that is given but unknown
  // refuses the line before anything is shown.
  int second = l.count > first + 1 ? ViewNameFromText(l.token[first + 1]) : -1;
  if (shown < 0 || (l.count > first + 1 && second < 0)) return 0;
  ShowViews(shown, second);
  return 1;
}

int Layout(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first], &n)) return 0;
  SetLayoutMode(static_cast<int>(n));
  return 1;
}

int Manager(const Line& l, int first) {
  if (!Is(l, first, "on") && !Is(l, first, "off")) return 0;
  SetViewManagerPresent(Is(l, first, "on"));
  return 1;
}

// The type of the view that the first window shows, or of the one named.
int Type(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first], &n)) return 0;
  int name;
  HostView* target = ActiveView(&name);
  // A named view replaces the active one as the target; the cockpit fallback below serves only
  // when no name is given.
  if (l.count > first + 1 && !(target = ViewRecord(ViewNameFromText(l.token[first + 1])))) return 0;
  if (!target) target = ViewRecord(kViewCockpit);
  target->viewType = static_cast<int32_t>(n);
  return 1;
}

// Takes the angles out of the matrix, adds the changes and builds the matrix anew, so the changes
// are added angle by angle rather than combined as rotations. DB is 0 when left out.
int Rotate(const Line& l, int first) {
  double d[3] = {0, 0, 0};
  if (!ParseDouble(l.token[first], &d[0]) || !ParseDouble(l.token[first + 1], &d[1]) ||
      (l.count > first + 2 && !ParseDouble(l.token[first + 2], &d[2])))
    return 0;
  HostView* v = ViewToChange();
  double h, p, b;
  MatrixAngles(v->rotation, &h, &p, &b);
  AnglesMatrix(h + d[0], p + d[1], b + d[2], v->rotation);
  return 1;
}

int Angles(const Line& l, int first) {
  double d[3];
  if (!ThreeDoubles(l, first, d)) return 0;
  AnglesMatrix(d[0], d[1], d[2], ViewToChange()->rotation);
  return 1;
}

int Step(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first], &n)) return 0;
  ViewToChange()->directionStep = static_cast<int32_t>(n);
  return 1;
}

// View type 4 has its own zoom field, so set the type before the zoom. A zoom of 1.5 is stored as
// 96.
int Zoom(const Line& l, int first) {
  double z;
  if (!ParseDouble(l.token[first], &z)) return 0;
  HostView* v = ViewToChange();
  if (v->viewType == 4)
    v->spotZoom = Fixed16(z * 64.0);
  else
    v->cockpitZoom = Fixed16(z * 64.0);
  return 1;
}

int EyeBase(const Line& l, int first) {
  double d[3];
  if (!ThreeDoubles(l, first, d)) return 0;
  HostView* v = ViewToChange();
  // An offset of 1.5 is stored as 384.
  for (int i = 0; i < 3; ++i) v->eyeBase[i] = Fixed16(d[i] * 256.0);
  return 1;
}

int EyeAdjust(const Line& l, int first) {
  double d[3];
  if (!ThreeDoubles(l, first, d)) return 0;
  HostView* v = ViewToChange();
  for (int i = 0; i < 3; ++i) v->eyeAdjust[i] = Fixed16(d[i] * 256.0);
  return 1;
}

// Any of the four camera values, as "key value" or "key=value".
int Spot(const Line& l, int first) {
  static const char* const kKeys[4] = {"heading", "distance", "height", "zoom"};
  // Left unset on purpose: an element is read only where set[] is true.
  double v[4];
  bool set[4] = {false, false, false, false};
  for (int i = first; i < l.count; ++i) {
    char key[kTokenSize];
    const char* value;
    const char* eq = std::strchr(l.token[i], '=');
    // Copies the part before the equals sign, or the whole token when there is none.
    std::snprintf(key, sizeof key, "%.*s", eq ? static_cast<int>(eq - l.token[i]) : kTokenSize - 1, l.token[i]);
    if (eq) {
      value = eq + 1;
    } else if (i + 1 < l.count) {
      // Steps over the value, so that the loop does not take it for the next key.
      value = l.token[++i];
    } else {
      return 0;
    }
    int k = 0;
    while (k < 4 && std::strcmp(key, kKeys[k]) != 0) ++k;
    if (k == 4 || !ParseDouble(value, &v[k])) return 0;
    // A key given twice keeps its last value.
    set[k] = true;
  }
  HostView* s = ViewRecord(kViewSpot);
  // A full turn is 65536 steps and the narrowing wraps: 90 gives 16384, -90 gives 49152 and 360
  // gives 0.
  if (set[0]) s->spotHeading = static_cast<uint16_t>(static_cast<int32_t>(std::lround(v[0] / 360.0 * 65536.0)));
  // 32 bits, since a distance of 200 is already 51200 steps.
  if (set[1]) s->spotDistance = static_cast<int32_t>(std::lround(v[1] * 256.0));
  if (set[2]) s->spotHeight = static_cast<int32_t>(std::lround(v[2] * 256.0));
  if (set[3]) s->spotZoom = Fixed16(v[3] * 64.0);
  return 1;
}

int Field28(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first], &n)) return 0;
  ViewToChange()->hostField28 = static_cast<int32_t>(n);
  return 1;
}

// Spot accepts no arguments, which changes nothing, and at most 8: four keys with separate values.
const CommandRow kRows[] = {
    {"view show", "view show NAME [NAME2]", 1, 2, Show},
    {"view layout", "view layout N", 1, 1, Layout},
    {"view manager", "view manager on|off", 1, 1, Manager},
    {"view type", "view type N [NAME]", 1, 2, Type},
    {"view rotate", "view rotate DH DP [DB]", 2, 3, Rotate},
    {"view angles", "view angles H P B", 3, 3, Angles},
    {"view step", "view step N", 1, 1, Step},
    {"view zoom", "view zoom Z", 1, 1, Zoom},
    {"view eye-base", "view eye-base X Y Z", 3, 3, EyeBase},
    {"view eye-adjust", "view eye-adjust X Y Z", 3, 3, EyeAdjust},
    {"view spot", "view spot heading H distance D height HT zoom Z", 0, 8, Spot},
    {"view field28", "view field28 N", 1, 1, Field28},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
