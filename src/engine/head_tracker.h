// Six-axis head tracking from the shared memory that open head trackers
// write for games (the FreeTrack 2.0 interface): the pose read without
// waiting, mapped onto the engine's look and eye, kept within a cockpit box,
// centred, held, and eased away and back when the tracker is lost. Off
// unless the user switches it on; with it off the memory is never opened.
//
// Eye offsets are in the engine's eye unit, the metre (the host's eye
// fields hold metres x 256); look offsets in degrees, pitch positive down,
// heading positive right, bank positive right.
#pragma once
#include <cstddef>
#include <cstdint>

// The memory as trackers lay it out: 32-bit fields, no padding.
struct FreeTrackPose {
  uint32_t dataId;  // advanced by the tracker with every pose it writes
  int32_t camWidth;
  int32_t camHeight;
  // The pose games use, after the tracker's own filter and curves:
  float yaw;    // radians, positive to the left
  float pitch;  // radians, positive up
  float roll;   // radians, positive to the left
  float x;      // millimetres, positive to the left
  float y;      // millimetres, positive up
  float z;      // millimetres, positive back (away from the screen)
  float rawYaw, rawPitch, rawRoll, rawX, rawY, rawZ;
  float points[8];
};
struct FreeTrackMemory {
  FreeTrackPose pose;
  int32_t gameId;
  uint8_t table[8];
  int32_t gameId2;
};
static_assert(sizeof(FreeTrackPose) == 92, "tracker pose record");
static_assert(offsetof(FreeTrackPose, yaw) == 12 && offsetof(FreeTrackPose, z) == 32, "tracker pose fields");
static_assert(sizeof(FreeTrackMemory) == 108, "tracker memory");

extern const char kFreeTrackMemoryName[];  // "FT_SharedMem"

// One pose in the memory's own units and signs (radians, millimetres).
struct TrackerSample {
  double yaw, pitch, roll, x, y, z;
};

// What one read of the memory gave.
enum TrackerReadResult {
  kTrackerReadFailed = 0,  // nothing mapped, or the read itself failed
  kTrackerUnchanged,       // the counter is where it was
  kTrackerTorn,            // the counter moved while the pose was read
  kTrackerImplausible,     // a new pose, but not finite or beyond a head's reach
  kTrackerNewPose,
};
// Reads the counter, the six pose values and the counter again. A new pose
// needs both counts equal and different from lastCounter (with haveLast 0
// any count is new). *counter is the count read first (when the read worked).
int ReadTrackerMemory(uint32_t lastCounter, int haveLast, uint32_t* counter, TrackerSample* out);

// The six engine axes, in the order of the arrays below.
enum HeadAxis { kHeadPitch = 0, kHeadHeading, kHeadBank, kHeadEyeX, kHeadEyeY, kHeadEyeZ, kHeadAxes };

// Each engine axis from one tracker value: engine = tracker value x factor
// (the sign and the unit change: radians to degrees, millimetres to metres).
struct TrackerAxisMap {
  int trackerValue;  // 0 yaw, 1 pitch, 2 roll, 3 x, 4 y, 5 z
  double factor;
};
extern const TrackerAxisMap kTrackerAxisMap[kHeadAxes];
// The sample in engine axes (degrees and metres, engine signs).
void MapTrackerSample(const TrackerSample& s, double out[kHeadAxes]);

struct HeadTrackerSettings {
  int on;
  double gain[kHeadAxes];  // 0..4
  double box[3];           // half widths of the eye's box, m (0..1): lateral, vertical, fore-aft
  int autoCentre;
};
void DefaultHeadTrackerSettings(HeadTrackerSettings* s);

enum HeadTrackerPhase {
  kTrackerIdle = 0,   // nothing added
  kTrackerFollowing,  // the pose as tracked
  kTrackerEasingIn,   // towards the tracked pose (found, centred, released)
  kTrackerEasingOut,  // towards the centre (lost)
};

struct HeadTrackerState {
  int open;          // the memory is mapped
  int looked;        // an open was tried since the switch went on
  double lastLook;   // seconds of that try
  uint32_t counter;  // the count of the last read that worked
  int haveCounter;
  double stillFor;  // seconds since the count last moved (or the memory was mapped)
  int havePose;     // a good pose since the memory was mapped
  double raw[kHeadAxes];     // the last good pose, engine axes
  double centre[kHeadAxes];  // the pose that counts as straight ahead
  int hold;                  // held at held[] (the command held down)
  double held[kHeadAxes];
  int phase;
  double easeTime;
  double easeStart[kHeadAxes];
  double out[kHeadAxes];  // what goes into the view this frame
};

void ResetHeadTracker(HeadTrackerState* t);

// Once per engine step. now: seconds of the system timer; dt: the frame
// time (capped inside). With the switch off the memory is closed (or never
// opened) and nothing is added.
void StepHeadTracker(HeadTrackerState* t, const HeadTrackerSettings& s, double now, double dt);
// The present pose becomes the centre; the view eases onto it.
void CentreHeadTracker(HeadTrackerState* t);
// down 1: freeze the view where it is; 0: ease back onto the live pose.
void HoldHeadTracker(HeadTrackerState* t, int down);
// 1 while a pose is coming in (the memory mapped and its count moving).
int HeadTrackerFound(const HeadTrackerState* t);
