// libFuzzer target of the head tracker: the input is the settings and a run
// of frames, each with what the tracker memory holds then (any bytes), a
// frame time and the pilot's commands. Whatever it holds, the eye and look
// the tracker adds stay finite and the eye stays inside the box.
//
// Input: 8 bytes of settings (gains, box, switches), then 40 bytes a frame:
// byte 0 flags, byte 1 the frame time, bytes 2..3 unused, 4..39 the first 36
// bytes of the memory (counter, camera size, pose).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/head_tracker.h"
#include "fake/fake_platform.h"

namespace {

int g_tear = 0;
void Tear(int) {
  if (g_tear) reinterpret_cast<FreeTrackPose*>(FakeTrackerBytes())->dataId += 1;
}

double Setting(uint8_t b, double scale) {
  if (b == 255) return NAN;
  if (b == 254) return INFINITY;
  if (b == 253) return -1.0;
  return b * scale;
}

double FrameTime(uint8_t b) {
  if (b == 255) return 600.0;
  if (b == 254) return -1.0;
  if (b == 253) return NAN;
  return b / 250.0 * 0.2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  FakeReset();
  g_tear = 0;
  FakeTrackerOnRead(Tear);
  HeadTrackerSettings s;
  DefaultHeadTrackerSettings(&s);
  s.on = 1;
  for (int i = 0; i < kHeadAxes; ++i) s.gain[i] = Setting(data[i % 4], 4.0 / 200);
  for (int i = 0; i < 3; ++i) s.box[i] = Setting(data[4 + i], 1.0 / 200);
  s.autoCentre = data[7] & 1;
  data += 8;
  size -= 8;

  HeadTrackerState t;
  ResetHeadTracker(&t);
  FakeTrackerCreate(kFreeTrackMemoryName, sizeof(FreeTrackMemory));
  double now = 1000.0;
  for (; size >= 40; data += 40, size -= 40) {
    const uint8_t flags = data[0];
    if (flags & 0x01) std::memcpy(FakeTrackerBytes(), data + 4, 36);
    g_tear = flags & 0x02;
    if (flags & 0x04) CentreHeadTracker(&t);
    if (flags & 0x08) HoldHeadTracker(&t, (flags & 0x10) != 0);
    FakeTrackerFailReads(flags & 0x20);
    if (flags & 0x40) FakeTrackerRemove();
    if (flags & 0x80) FakeTrackerCreate(kFreeTrackMemoryName, sizeof(FreeTrackMemory));
    const double dt = FrameTime(data[1]);
    if (std::isfinite(dt)) now += dt;
    StepHeadTracker(&t, s, now, dt);
    for (int i = 0; i < kHeadAxes; ++i)
      if (!std::isfinite(t.out[i])) std::abort();
    for (int i = 0; i < 3; ++i) {
      const double box = std::isnan(s.box[i]) ? 0.0 : std::fmin(std::fmax(s.box[i], 0.0), 1.0);
      if (std::fabs(t.out[kHeadEyeX + i]) > box) std::abort();
    }
  }
  return 0;
}
