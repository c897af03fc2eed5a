#include "features/view_presets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/eyepoint.h"
#include "engine/view_engine.h"
#include "features/feature_context.h"
#include "host/ascii_text.h"
#include "host/host_records.h"
#include "host/platform_dialogs.h"
#include "host/platform_window.h"
#include "math/magnitude.h"
#include "math/saturate.h"
#include "settings/settings.h"

namespace {

enum { kLineSize = 1024, kValueTextSize = 128, kValuesPerLine = 8 };
const double kCockpitPresetZoomMax = 512.0;
// The host's cockpit zoom field holds truncate(zoom x kHostViewZoomScale):
// a zoom below 1/64 reaches it as 0.
const double kCockpitPresetEyeMax = 256.0;
const double kWalkerPresetZoomMin = 0.25;
const double kWalkerPresetZoomMax = 16.0;
const double kWalkerPresetAltitudeMin = -1000.0;  // metres
const double kWalkerPresetAltitudeMax = 100000.0;
const char kLinePrefix[] = "View.";
// Without the terminator, so 5: the prefix matches whatever follows it, and the slot number starts
// right behind it.
const size_t kLinePrefixLength = sizeof kLinePrefix - 1;

ViewPreset g_presets[kViewPresetCount];
char g_presetDir[kPresetDirSize];  // empty until a file is chosen

int IsLineEnd(char ch) { return ch == 0 || ch == '\n' || ch == '\r'; }

// Copies the text up to stop or the line end, at most 127 characters (the
// rest of a longer text is passed over), and returns where it stopped.
const char* TakeText(const char* p, char stop, char* text) {
  size_t n = 0;
  while (!IsLineEnd(*p) && *p != stop) {
    if (n < kValueTextSize - 1) text[n++] = *p;
    ++p;
  }
  text[n] = 0;
  return p;
}

// The position alone decides, so a slot cleared to zero bytes is empty, and so is a view stored at
// exactly 0, 0, 0 whatever its direction and zoom.
int IsEmpty(const ViewPreset& v) { return v.position.x == 0.0 && v.position.y == 0.0 && v.position.z == 0.0; }

// Values the module could never have stored would reach the host's view
// fields and matrix (a zoom of 0 gives infinities) or put the walker off
// the Earth.
int WithinBounds(const ViewPreset& v) {
  const Vec3& p = v.position;
  if (v.kind == 0) {
    if (!(v.zoom * kHostViewZoomScale >= 1.0 && v.zoom <= kCockpitPresetZoomMax)) return 0;
    return Abs(p.x) <= kCockpitPresetEyeMax && Abs(p.y) <= kCockpitPresetEyeMax &&
           Abs(p.z) <= kCockpitPresetEyeMax;
  }
  if (v.kind == 1) {
    if (!(v.zoom >= kWalkerPresetZoomMin && v.zoom <= kWalkerPresetZoomMax)) return 0;
    return Abs(p.x) <= 90.0 && Abs(p.y) <= 180.0 && p.z >= kWalkerPresetAltitudeMin &&
           p.z <= kWalkerPresetAltitudeMax;
  }
  return 1;  // never recalled
}

enum LineResult { kLineIgnored, kLineStored, kStopReading };

LineResult ReadPresetLine(const char* line) {
  if (std::strncmp(line, kLinePrefix, kLinePrefixLength) != 0) return kLineIgnored;
  char text[kValueTextSize];
  const char* p = TakeText(line + kLinePrefixLength, '=', text);
  const int slot = SaturatingTextToInt(text);
  if (slot < 0 || slot >= kViewPresetCount) return kStopReading;

  int kind = 0;
  double values[kValuesPerLine - 1];
  for (int i = 0; i < kValuesPerLine; ++i) {
    // A line that ends early is not a preset: the slot keeps its view.
    if (IsLineEnd(*p)) return kLineIgnored;
    ++p;  // the '=' or ','
    while (*p == ' ') ++p;
    p = TakeText(p, ',', text);
    if (i == 0) {
      kind = SaturatingTextToInt(text);
    } else {
      values[i - 1] = std::strtod(text, nullptr);
      // "nan" or "inf" would reach the host's view matrix.
      if (!std::isfinite(values[i - 1])) return kLineIgnored;
    }
  }
  ViewPreset read;
  read.kind = kind;
  read.position = {values[0], values[1], values[2]};
  read.direction = {values[3], values[4], values[5]};
  read.zoom = values[6];
  if (!IsEmpty(read) && !WithinBounds(read)) return kLineIgnored;
  g_presets[slot] = read;
  return kLineStored;
}

int ChoosePresetFile(const FeatureContext& c, int save, char* path, int pathSize) {
  const WindowHandle owner = KnownWindow(c.mainWindow);
  path[0] = 0;
  if (!PlatformPresetFileDialog(owner, save, PresetDir(c), path, pathSize)) return 0;
  path[pathSize - 1] = 0;
  if (path[0] == 0) return 0;
  const char* cut = std::strrchr(path, '\\');
  if (cut != nullptr) {
    const size_t length = static_cast<size_t>(cut - path);
    if (length < sizeof g_presetDir) {
      std::memcpy(g_presetDir, path, length);
      g_presetDir[length] = 0;
    }
  }
  return 1;
}

}  // namespace

void ResetViewPresets() {
  std::memset(g_presets, 0, sizeof g_presets);
  g_presetDir[0] = 0;
}

ViewPreset* ViewPresetSlot(int n) { return n >= 0 && n < kViewPresetCount ? &g_presets[n] : nullptr; }

int PresetSlotFromText(const char* text, int position) {
  // The terminator gives -48 and so slot 0, while a letter such as 'A' gives 17 and so slot 9.
  const int slot = text[position] - '0';
  if (slot < 0) return 0;
  if (slot > kViewPresetCount - 1) return kViewPresetCount - 1;
  return slot;
}

int StoreViewPreset(const FeatureContext& c, int slot) {
  const Settings& s = *c.settings;
  ViewPreset* v = ViewPresetSlot(slot);
  if (s.InternalViewActive == 0 || v == nullptr) return 0;
  const ViewEngine& e = *c.engine;
  if (s.ExternalPilotView != 0) {
    v->kind = 1;
    v->position = e.walker.walkerPosition;
    v->direction = e.walker.walkerBody;
    v->zoom = e.walker.walkerZoom;
  } else {
    v->kind = 0;
    // The targets, not the momentary values: a view stored while the head is still moving is the
    // one it is moving to.
    v->position = e.cockpit.eyeTarget;
    v->direction = e.cockpit.lookTarget;
    v->zoom = e.cockpit.zoomTarget;
  }
  return 1;
}

int RecallViewPreset(const FeatureContext& c, int slot) {
  Settings& s = *c.settings;
  const ViewPreset* v = ViewPresetSlot(slot);
  if (s.InternalViewActive == 0 || v == nullptr) return 0;
  if (IsEmpty(*v)) return 1;
  ViewEngine* e = c.engine;
  if (v->kind == 0) {
    s.InternalViewActive = 1;
    s.ExternalPilotView = 0;
    CockpitView& cv = e->cockpit;
    cv.eyeTarget = v->position;
    cv.lookTarget = v->direction;
    cv.zoomTarget = v->zoom;
    // With smoothing off the current values are set along with the targets, so no distance is left
    // between them.
    if (s.SmoothView == 0) {
      cv.eye = v->position;
      cv.look = v->direction;
      cv.zoom = v->zoom;
    }
    StartViewTransition(e);
  } else if (v->kind == 1) {
    s.InternalViewActive = 1;
    s.ExternalPilotView = 1;
    WalkerState& w = e->walker;
    w.keepWalkerPosition = 1;
    w.walkerPosition = v->position;
    w.walkerBody = v->direction;
    w.walkerZoom = v->zoom;
  }
  return 1;
}

namespace {

// Writes the ten lines into file and closes it; 0 when they could not be
// written completely.
int WritePresetLines(FILE* file) {
  int ok = 1;
  for (int i = 0; i < kViewPresetCount; ++i) {
    const ViewPreset& v = g_presets[i];
    if (std::fprintf(file, "View.%d=%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", i, v.kind, v.position.x,
                     v.position.y, v.position.z, v.direction.x, v.direction.y, v.direction.z, v.zoom) < 0)
      ok = 0;
  }
  if (std::fflush(file) != 0) ok = 0;
  if (std::fclose(file) != 0) ok = 0;
  return ok;
}

const char kTemporaryDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Name number i for the temporary beside path: path with the end of its
// file name replaced by "~" and a digit ("~" alone for a one-character
// name), never longer than path, so it fits wherever path does. 0 when
// there is no such name.
int TemporaryPresetName(const char* path, int i, char* out, size_t outSize) {
  const size_t length = std::strlen(path);
  size_t nameStart = length;
  while (nameStart > 0 && path[nameStart - 1] != '\\' && path[nameStart - 1] != '/') --nameStart;
  const size_t nameLength = length - nameStart;
  const int tries = nameLength >= 2 ? static_cast<int>(sizeof kTemporaryDigits - 1) : nameLength == 1 ? 1 : 0;
  if (i >= tries || length >= outSize) return 0;
  std::memcpy(out, path, length + 1);
  if (nameLength >= 2) {
    out[length - 2] = '~';
    out[length - 1] = kTemporaryDigits[i];
  } else {
    out[length - 1] = '~';
  }
  return 1;
}

}  // namespace

int WriteViewPresetFile(const char* path) {
  // The new file is written beside the old one and takes its place only
  // when complete: a failed write must not cut the user's presets. It is
  // made anew, so no file of the user's is ever written over or removed.
  char temporary[kPresetDirSize];
  for (int i = 0; TemporaryPresetName(path, i, temporary, sizeof temporary); ++i) {
    if (SameNameIgnoringCase(temporary, path)) continue;
    FILE* file = nullptr;
    const int made = PlatformCreateNewFile(temporary, &file);
    if (made == kNewFileExists) continue;
    if (made != kNewFileCreated) return 0;
    if (WritePresetLines(file) && PlatformReplaceFile(temporary, path)) return 1;
    std::remove(temporary);
    return 0;
  }
  return 0;
}

void ReadViewPresetStream(FILE* file) {
  char line[kLineSize];
  for (;;) {
    // A last line without a line end is not used.
    if (std::fgets(line, sizeof line, file) == nullptr || std::feof(file)) break;
    // Slots read before the stop keep their new views, and those without a usable line keep their
    // old ones.
    if (ReadPresetLine(line) == kStopReading) break;
  }
}

int ReadViewPresetFile(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  ReadViewPresetStream(file);
  std::fclose(file);
  return 1;
}

const char* PresetDir(const FeatureContext& c) {
  // Points into the module's own buffer, whose text changes with the next file chosen.
  if (g_presetDir[0] != 0) return g_presetDir;
  return c.hostRootDir ? c.hostRootDir : "";
}

int SaveViewPresetsWithDialog(const FeatureContext& c) {
  char path[kPresetDirSize];
  if (!ChoosePresetFile(c, 1, path, sizeof path)) return 0;
  WriteViewPresetFile(path);
  return 1;
}

int LoadViewPresetsWithDialog(const FeatureContext& c) {
  char path[kPresetDirSize];
  if (!ChoosePresetFile(c, 0, path, sizeof path)) return 0;
  ReadViewPresetFile(path);
  return 1;
}
