// Where the host keeps what the module reads and writes: fixed addresses in
// the host executable, offsets inside its modules and its records. These
// bind the module to the one host version it serves.
#pragma once
#include <cstdint>

#include "host/host_types.h"

// Fixed addresses in the host executable's image.
const HostAddress kHostModuleListAddress = 0x47D15C;
const HostAddress kHostViewManagerAddress = 0x47D0B4;
const HostAddress kHostViewLayoutModeAddress = 0x47D0BC;

// HostModuleEntry of the host's module list.
const uint32_t kModuleEntrySize = 20;
const uint32_t kModuleEntryName = 4;
const uint32_t kModuleEntryBase = 12;

// Inside G3D.DLL.
const uint32_t kG3dObjectListOffset = 0xA5E30;
const uint32_t kG3dViewMatrixOffset = 0xAEA50;

// Inside GLOBAL.DLL.
const uint32_t kGlobalTowerBlockOffset = 0x3000;
const uint32_t kGlobalWalkerPositionOffset = 0x35B0;
const uint32_t kGlobalWalkerOrientationOffset = 0x35C8;

// The tower view camera's five fields, offsets from the tower block.
const uint32_t kTowerLatitudeFraction = 0xD50;
const uint32_t kTowerLatitudeInteger = 0xD54;
const uint32_t kTowerLongitudeFraction = 0xD58;
const uint32_t kTowerLongitudeInteger = 0xD5C;
const uint32_t kTowerAltitude = 0xD64;
// Its scales: 10001700 per quarter turn of latitude, 2^31 per half turn of
// longitude.
const double kTowerLatitudeScale = 10001700.0;
const double kTowerLongitudeScale = 2147483648.0;

// HostViewManager: a list pointer per layout mode, its count 8 bytes on.
const uint32_t kViewListMode3 = 0x20;
const uint32_t kViewListMode4 = 0x30;
const uint32_t kViewListMode5 = 0x40;
const uint32_t kViewListCount = 8;
// A view window record's pointer to its HostView.
const uint32_t kWindowRecordView = 0x18;

// The rotation's nine cells (rows and columns 0..2) in HostView's row-major
// 4 x 4 matrix; the module's own 4 x 4 matrices share the layout.
const int kHostRotationCells[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

// The aircraft container's interface (acontain.dll).
const uint32_t kLinkageInterfaceFunction = 0x4C;
const uint32_t kInterfaceCountEntry = 4;
const uint32_t kInterfaceGetEntry = 8;
const uint32_t kObjectDataEntry = 0x10;
const uint32_t kObjectIdentifier = 4;
const uint32_t kResultAircraftData = 0x28;
// Fields of one aircraft's data.
const uint32_t kDataSkipWord = 0x40;
const uint32_t kDataLatitude = 0x192;
const uint32_t kDataLongitude = 0x19A;
const uint32_t kDataAltitude = 0x1A2;
// Two values the host fills and nothing of the module uses; the probe of the
// numeric fields still reaches the second, so the same entries are skipped.
const uint32_t kData3BA = 0x3BA;
const uint32_t kData534 = 0x534;
const uint32_t kDataName = 0x165F;
// Bytes of aircraft data that hold the numeric fields read.
const uint32_t kDataNumericSize = kData534 + 8;

// Scenery object data and its block directory.
const uint32_t kSceneryObjectData = 0x60;
const uint32_t kSceneryDataProbe = 200;
const uint32_t kBlockDirectory = 0x7C;
// The block directory's format, named here once and read only by
// engine/host_access (FindBlockInDirectory, FirstBlockEntry): the tag "PNTR",
// a 32-bit count of entries, then the entries, each a 4-byte tag ("BLCK" for
// the surface geometry's block) and the 32-bit offset of its block from the
// entry's own address.
inline constexpr char kBlockDirectoryTag[] = "PNTR";
inline constexpr char kSurfaceBlockTag[] = "BLCK";
const uint32_t kBlockTagSize = 4;
const uint32_t kBlockDirectoryCount = 4;
const uint32_t kBlockDirectoryEntries = 8;
const uint32_t kBlockEntrySize = 8;
const uint32_t kBlockEntryOffset = 4;
// The directory's bytes inside the probed part of the data.
const uint32_t kBlockDirectoryProbed = kSceneryDataProbe - kBlockDirectory;
// Its tag, count and first entry.
const uint32_t kBlockDirectoryHead = kBlockDirectoryEntries + kBlockEntrySize;

// HostView positions: units per degree of latitude and of longitude.
const double kViewLatitudeUnitsPerDegree = 111130.52399516014;
const double kViewLongitudeUnitsPerDegree = 11930464.711111;

// Surface geometry code of scenery object data ("BLCK" block): records
// that start with a 16-bit operation code.
const uint16_t kSurfaceOpCall = 0xF000;       // +2 int32 offset to a nested sequence
const uint16_t kSurfaceOpEnd = 0xF001;
const uint16_t kSurfaceOpReference = 0xF002;  // +2 +6 +10 float latitude, longitude, altitude
const uint16_t kSurfaceOpSphere = 0xF004;     // bounding sphere of the block that follows
const uint16_t kSurfaceOpTriangles = 0xF005;  // +2 int32 count, then the triangles
const uint32_t kSurfaceCallLength = 6;
const uint32_t kSurfaceEndLength = 2;
const uint32_t kSurfaceReferenceLength = 30;
const uint32_t kSurfaceReferenceRead = 14;  // the fields used of it
const uint32_t kSurfaceTrianglesHeader = 6;
const uint32_t kSurfaceTriangleSize = 48;  // A, B, C, normal: 12 floats
// The bounding sphere record: header length, skip offset, centre, radius.
const uint32_t kSphereHeaderLength = 2;
const uint32_t kSphereSkipOffset = 4;
const uint32_t kSphereCentre = 10;
const uint32_t kSphereRadius = 22;
const uint32_t kSphereRead = 26;

// The walking pilot's fields of a HostView's sub-record (+0x118).
const uint32_t kWalkerSubLatitude = 0xA0;
const uint32_t kWalkerSubLongitude = 0xA8;
const uint32_t kWalkerSubAltitude = 0xB0;
const uint32_t kWalkerSubU = 0x118;
const uint32_t kWalkerSubV = 0x120;
const uint32_t kWalkerSubUFixed = 0x128;
const uint32_t kWalkerSubVFixed = 0x12C;
const uint32_t kWalkerSubSize = 0x130;

// The 3D module's object list: header (count at +0, array at +12) and its
// SceneryObject records.
const uint32_t kObjectListHeaderSize = 16;
const uint32_t kObjectListCount = 0;
const uint32_t kObjectListArray = 12;
const uint32_t kSceneryObjectSize = 104;
