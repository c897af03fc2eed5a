// The exported record through which the host hands over its panel service.
#pragma once
#include <cstdint>

// Word 0: the service wanted (0x0F, host variables); word 1: filled by the
// host with the address of that service's function table; words 2, 3: end.
extern "C" uint32_t ImportTable[4];

// Byte offset of the variable lookup entry in the panel function table.
const uint32_t kPanelLookupEntryOffset = 160;
