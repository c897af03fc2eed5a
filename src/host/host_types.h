// Plain types of the host binding.
#pragma once
#include <cstdint>

// An address in the host's 32-bit address space. In the DLL it is a real
// pointer value; in native tests it points into a fake address space.
typedef uint32_t HostAddress;
