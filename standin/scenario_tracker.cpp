// An open head tracker as one writes for games: the named shared memory
// "FT_SharedMem" (108 bytes: the counter, the camera size, the pose in
// radians and millimetres, the raw pose, four points, the game ids), made
// and written by the stand-in as the tracker's own process would. While it
// runs and is not frozen, the counter advances before every frame (the
// tracker writes the same pose again at its own rate).
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "scenario.h"

namespace {

// The tracker's layout, written out here on its own (not the module's).
struct TrackerMemory {
  uint32_t counter;
  int32_t camWidth, camHeight;
  float yaw, pitch, roll, x, y, z;  // radians left, up, left; mm left, up, back
  float raw[6];
  float points[8];
  int32_t gameId;
  uint8_t table[8];
  int32_t gameId2;
};
static_assert(sizeof(TrackerMemory) == 108, "the tracker's memory");

const char kName[] = "FT_SharedMem";
const double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

HANDLE g_mapping = nullptr;
volatile TrackerMemory* g_memory = nullptr;
int g_frozen = 0;

// "counter=N yaw=RAD pitch=RAD roll=RAD x=MM y=MM z=MM"
void FormatPose(const volatile TrackerMemory* m, char* out, int size) {
  char v[6][32];
  const float f[6] = {m->yaw, m->pitch, m->roll, m->x, m->y, m->z};
  for (int i = 0; i < 6; ++i) FormatNumber(f[i], i < 3 ? 6 : 3, v[i], sizeof v[i]);
  snprintf(out, size, "counter=%u yaw=%s pitch=%s roll=%s x=%s y=%s z=%s", static_cast<unsigned>(m->counter), v[0],
           v[1], v[2], v[3], v[4], v[5]);
}

void RecordPose(const char* what) {
  char pose[256];
  FormatPose(g_memory, pose, sizeof pose);
  Rec("tracker %s %s", what, pose);
}

void Stop() {
  if (g_memory) UnmapViewOfFile(const_cast<TrackerMemory*>(g_memory));
  if (g_mapping) CloseHandle(g_mapping);
  g_memory = nullptr;
  g_mapping = nullptr;
}

int Start(const Line&, int) {
  Stop();
  g_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TrackerMemory), kName);
  if (g_mapping)
    g_memory = static_cast<volatile TrackerMemory*>(
        MapViewOfFile(g_mapping, FILE_MAP_WRITE, 0, 0, sizeof(TrackerMemory)));
  if (!g_memory) {
    Rec("tracker start failed error=%lu", GetLastError());
    Stop();
    return 1;
  }
  // A memory still held open by a reader keeps what was written last.
  g_frozen = 0;
  g_memory->camWidth = 100;
  g_memory->camHeight = 250;
  RecordPose("start");
  return 1;
}

int Pose(const Line& l, int first) {
  double v[6];
  for (int i = 0; i < 6; ++i)
    if (!ParseDouble(l.token[first + i], &v[i])) return 0;
  if (!g_memory) return Bad("tracker pose without tracker start");
  g_memory->yaw = static_cast<float>(v[0] * kRadiansPerDegree);
  g_memory->pitch = static_cast<float>(v[1] * kRadiansPerDegree);
  g_memory->roll = static_cast<float>(v[2] * kRadiansPerDegree);
  g_memory->x = static_cast<float>(v[3]);
  g_memory->y = static_cast<float>(v[4]);
  g_memory->z = static_cast<float>(v[5]);
  g_memory->counter = g_memory->counter + 1;
  g_frozen = 0;
  RecordPose("pose");
  return 1;
}

int Freeze(const Line&, int) {
  if (!g_memory) return Bad("tracker freeze without tracker start");
  g_frozen = 1;
  RecordPose("freeze");
  return 1;
}

int StopLine(const Line&, int) {
  const int was = g_memory != nullptr;
  Stop();
  Rec("tracker stop%s", was ? "" : " not-started");
  return 1;
}

// What a reader finds under the name now, through a read-only mapping of its own.
int RecordTracker(const Line&, int) {
  HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, kName);
  if (!m) {
    Rec("tracker-memory absent");
    return 1;
  }
  const TrackerMemory* view = static_cast<const TrackerMemory*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, sizeof(TrackerMemory)));
  if (view) {
    char pose[256];
    FormatPose(view, pose, sizeof pose);
    Rec("tracker-memory %s cam=%d,%d", pose, view->camWidth, view->camHeight);
    UnmapViewOfFile(view);
  } else {
    Rec("tracker-memory unmappable error=%lu", GetLastError());
  }
  CloseHandle(m);
  return 1;
}

const CommandRow kRows[] = {
    {"tracker start", "tracker start", 0, 0, Start},
    {"tracker pose", "tracker pose YAW PITCH ROLL X Y Z", 6, 6, Pose},
    {"tracker freeze", "tracker freeze", 0, 0, Freeze},
    {"tracker stop", "tracker stop", 0, 0, StopLine},
    {"record-tracker", "record-tracker", 0, 0, RecordTracker},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace

void AdvanceTracker() {
  if (g_memory && !g_frozen) g_memory->counter = g_memory->counter + 1;
}
