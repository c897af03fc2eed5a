// Records whose byte layout the host fixes. Offsets are checked in every build.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One host variable, refreshed through the panel service's lookup entry.
struct HostVar {
  int32_t id;             // +0  identifier, fixed in the module
  uint8_t hostReserved[8]; // +4  the host's lookup may fill this
  double value;           // +12 current value
  uint8_t hostTail[12];   // +20 the host may fill this
};

// The host's record of one view: 340 bytes, copied whole in and out.
struct HostView {
  int32_t scaleNumerator;      // +0x00
  uint8_t pad04[8];
  int32_t scaleDenominator;    // +0x0C
  uint8_t pad10[16];
  int32_t viewType;            // +0x20
  int32_t directionStep;       // +0x24 45 degrees per unit, written back 0
  int32_t hostField28;         // +0x28 never changed by the module
  uint8_t pad2C[2];
  int16_t cockpitZoom;         // +0x2E zoom x 64
  uint8_t pad30[4];
  int16_t spotZoom;            // +0x34 zoom x 64
  uint8_t pad36[6];
  uint16_t spotHeading;        // +0x3C 1/65536 turn
  uint8_t pad3E[2];
  int32_t spotDistance;        // +0x40 x 256
  uint8_t byte44;              // +0x44
  uint8_t byte45;              // +0x45
  uint8_t pad46[2];
  int32_t spotHeight;          // +0x48 x 256
  uint8_t pad4C[4];
  float rotation[16];          // +0x50 row-major 4 x 4
  uint16_t viewHeading;        // +0x90 1/65536 turn
  uint8_t pad92[0xBC - 0x92];
  int64_t position[3];         // +0xBC HostFixed64 latitude, longitude, altitude
  uint8_t padD4[0xE0 - 0xD4];
  int64_t positionCopy[3];     // +0xE0
  uint8_t padF8[0x118 - 0xF8];
  uint32_t subRecord;          // +0x118 host address, may be 0
  int16_t eyeBase[3];          // +0x11C x, y, z x 256
  uint8_t pad122[0x12E - 0x122];
  int16_t eyeAdjust[3];        // +0x12E x, y, z x 256
  uint8_t pad134[340 - 0x134];
};

#pragma pack(pop)

// HostView's fixed-point factors: its zooms hold the zoom x 64; its eye
// offsets and the spot camera's distance and height x 256.
const double kHostViewZoomScale = 64.0;
const double kHostViewLengthScale = 256.0;

static_assert(sizeof(HostVar) == 32, "HostVar layout");
static_assert(offsetof(HostVar, value) == 12, "HostVar value");

static_assert(sizeof(HostView) == 340, "HostView layout");
static_assert(offsetof(HostView, scaleDenominator) == 0x0C, "HostView +0x0C");
static_assert(offsetof(HostView, viewType) == 0x20, "HostView +0x20");
static_assert(offsetof(HostView, directionStep) == 0x24, "HostView +0x24");
static_assert(offsetof(HostView, hostField28) == 0x28, "HostView +0x28");
static_assert(offsetof(HostView, cockpitZoom) == 0x2E, "HostView +0x2E");
static_assert(offsetof(HostView, spotZoom) == 0x34, "HostView +0x34");
static_assert(offsetof(HostView, spotHeading) == 0x3C, "HostView +0x3C");
static_assert(offsetof(HostView, spotDistance) == 0x40, "HostView +0x40");
static_assert(offsetof(HostView, byte44) == 0x44, "HostView +0x44");
static_assert(offsetof(HostView, byte45) == 0x45, "HostView +0x45");
static_assert(offsetof(HostView, spotHeight) == 0x48, "HostView +0x48");
static_assert(offsetof(HostView, rotation) == 0x50, "HostView +0x50");
static_assert(offsetof(HostView, viewHeading) == 0x90, "HostView +0x90");
static_assert(offsetof(HostView, position) == 0xBC, "HostView +0xBC");
static_assert(offsetof(HostView, positionCopy) == 0xE0, "HostView +0xE0");
static_assert(offsetof(HostView, subRecord) == 0x118, "HostView +0x118");
static_assert(offsetof(HostView, eyeBase) == 0x11C, "HostView +0x11C");
static_assert(offsetof(HostView, eyeAdjust) == 0x12E, "HostView +0x12E");

