// The record: one readable line per event, flushed as it is written.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "standin.h"

static FILE* g_record = nullptr;

bool RecordOpen(const char* path) {
  g_record = std::fopen(path, "w");
  return g_record != nullptr;
}

void RecordClose() {
  if (g_record) std::fclose(g_record);
  g_record = nullptr;
}

void Rec(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  FILE* out = g_record ? g_record : stdout;
  std::fputs(line, out);
  std::fputc('\n', out);
  std::fflush(out);
}

void QuoteText(const char* text, char* out, int size) {
  int n = 0;
  auto put = [&](char c) {
    if (n < size - 1) out[n++] = c;
  };
  put('"');
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      put('\\');
      put(static_cast<char>(*p));
    } else if (*p < 0x20 || *p >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      for (char* h = hex; *h; ++h) put(*h);
    } else {
      put(static_cast<char>(*p));
    }
  }
  put('"');
  out[n] = 0;
}

void FormatNumber(double v, int decimals, char* out, int size) {
  if (std::isnan(v)) {
    std::snprintf(out, size, "nan");
  } else if (std::isinf(v)) {
    std::snprintf(out, size, v > 0 ? "inf" : "-inf");
  } else {
    std::snprintf(out, size, "%.*f", decimals, v);
    // "-0.000" reads as a sign that is not there.
    bool zero = true;
    for (const char* p = out; *p; ++p)
      if (*p >= '1' && *p <= '9') zero = false;
    if (zero && out[0] == '-') {
      for (char* p = out; *p; ++p) p[0] = p[1];
    }
  }
}
