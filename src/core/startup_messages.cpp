#include "core/startup_messages.h"

int StartupMessages(int mainWindowFound, int refusedHooks, const char* out[kMaxStartupMessages]) {
  int n = 0;
  if (!mainWindowFound) out[n++] = "FS window not found";
  if (refusedHooks & 1) out[n++] = "Sightvantage: Unable to set hook";
  if (refusedHooks & 2) out[n++] = "Sightvantage: Unable to set hook";
  return n;
}
