#include "host/import_table.h"

uint32_t ImportTable[4] = {0x0000000Fu, 0, 0, 0};
