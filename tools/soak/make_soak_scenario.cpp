// Prints the soak scenario for a seed and writes its key file:
//   make_soak_scenario SEED FRAMES [dialogs] KEYFILE > scenario.txt
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../../tests/support/soak_scenario.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_soak_scenario SEED FRAMES [dialogs] KEYFILE\n");
    return 2;
  }
  SoakOptions o;
  o.seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  o.frames = std::atol(argv[2]);
  o.fileDialogs = argc > 4 && std::strcmp(argv[3], "dialogs") == 0;
  // Every frame's view would make a record of half a gigabyte.
  o.sampleViews = true;
  const char* keyFile = argv[argc - 1];
  FILE* f = std::fopen(keyFile, "wb");
  if (!f) return 1;
  const std::string keys = SoakKeyFile();
  std::fwrite(keys.data(), 1, keys.size(), f);
  std::fclose(f);
  const std::string scenario = SoakScenario(o);
  std::fwrite(scenario.data(), 1, scenario.size(), stdout);
  return 0;
}
