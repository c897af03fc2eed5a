// Reads of host memory shared by every user of the host's data. Each reads
// through the platform seam (host/platform_host.h); the probed ones check
// readability first. HostReadU32 is the seam's own.
#pragma once
#include <cstdint>

#include "host/host_types.h"

// A 32-bit word, read by the seam itself; 0 when unreadable.
uint32_t HostReadU32(HostAddress address);
// Plain reads of memory already probed; 0 when the seam cannot read.
int32_t HostReadI32(HostAddress address);
double HostReadDouble(HostAddress address);
// A pointer-sized word, probed; 0 when the word is not readable.
uint32_t HostProbedU32(HostAddress address);
// Copies a host text of at most size - 1 characters and terminates it.
// Returns 1 when the text ended within that length (a NUL was seen).
int CopyHostText(HostAddress address, char* out, uint32_t size);
