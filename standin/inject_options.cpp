// The options of the injected situations, and the scan that tells before
// the run which of the module's imports a scenario will need redirected.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inject.h"

InjectOptions g_inject;

void InjectDefaults() {
  std::memset(&g_inject, 0, sizeof g_inject);
  g_inject.failWritesAfter = -1;
}

void InjectScan(const char* scenarioPath) {
  FILE* f = std::fopen(scenarioPath, "r");
  if (!f) return;
  char text[4096], word[64];
  while (std::fgets(text, sizeof text, f)) {
    if (std::sscanf(text, " %63s", word) != 1) continue;
    // A line run inside a dialog needs what it needs outside.
    if (!std::strcmp(word, "dialog-do") && std::sscanf(text, " %*s %63s", word) != 1) continue;
    if (!std::strcmp(word, "joystick")) g_inject.usesJoysticks = 1;
    if (!std::strcmp(word, "sound-log") || !std::strcmp(word, "sound-device")) g_inject.usesSound = 1;
    if (!std::strcmp(word, "sound-device")) g_inject.usesSoundDevice = 1;
    if (!std::strcmp(word, "terminate") && (std::strstr(text, "during-unload") || std::strstr(text, "during-save")))
      g_inject.usesTerminate = 1;
  }
  std::fclose(f);
}

int InjectFailWritesAfter(const char* bytes) {
  char* end = nullptr;
  long n = std::strtol(bytes, &end, 0);
  if (end == bytes || *end || n < 0) return 0;
  g_inject.failWritesAfter = n;
  return 1;
}

int InjectRefuseHooks(const char* which) {
  const int call = !std::strcmp(which, "call") || !std::strcmp(which, "both");
  const int get = !std::strcmp(which, "get") || !std::strcmp(which, "both");
  if (!call && !get) return 0;
  g_inject.refuseCallHook = call;
  g_inject.refuseGetHook = get;
  return 1;
}

int InjectNoSoundDevice() {
  g_inject.noSoundDevice = 1;
  g_inject.usesSound = 1;
  g_inject.usesSoundDevice = 1;
  return 1;
}

int InjectRegistryReadOnly() {
  g_inject.registryReadOnly = 1;
  return 1;
}

int InjectFailReplace() {
  g_inject.failReplace = 1;
  return 1;
}

int InjectActive() {
  return g_inject.failWritesAfter >= 0 || g_inject.registryReadOnly || g_inject.failReplace || g_inject.refuseCallHook || g_inject.refuseGetHook || g_inject.usesJoysticks ||
         g_inject.usesSound || g_inject.usesTerminate;
}
