// The unit tables' dump mode: with SV_DUMP_VALUES set in the environment,
// table tests print each value they compute to the last bit, one line each:
//   value|<table>|<case>|<field>|<64 bits in hex>|<decimal>
// so that the native and the 32-bit build can be compared line by line
// (scripts/compare-values.sh). Without it they print nothing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "math/types.h"

inline int ValueDumpOn() {
  static const int on = std::getenv("SV_DUMP_VALUES") != nullptr;
  return on;
}

inline void DumpValue(const char* table, const std::string& row, const char* field, double v) {
  if (!ValueDumpOn()) return;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // Two halves: the C library of the 32-bit build may not know %llx.
  std::printf("value|%s|%s|%s|%08x%08x|%.17g\n", table, row.c_str(), field, static_cast<unsigned>(bits >> 32),
              static_cast<unsigned>(bits & 0xFFFFFFFFu), v);
}

inline void DumpVec(const char* table, const std::string& row, const char* field, const Vec3& v) {
  const std::string f = field;
  DumpValue(table, row, (f + ".x").c_str(), v.x);
  DumpValue(table, row, (f + ".y").c_str(), v.y);
  DumpValue(table, row, (f + ".z").c_str(), v.z);
}

// A case named by its inputs.
template <typename... T>
std::string DumpRow(const T&... parts) {
  std::ostringstream s;
  s.precision(17);
  const char* sep = "";
  ((s << sep << parts, sep = ","), ...);
  return s.str();
}
