// The default key file the installer puts in place works on first start and
// leaves the simulator its own keys: Ctrl+Shift+E sends the pilot out,
// Ctrl+Shift+F switches the fly-by, and neither reaches the host, while the
// number pad's flight keys (NumLock on and off) all reach it with the
// internal view functions on.
#include <gtest/gtest.h>

#include <string>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "support/wine_path.h"

TEST(DefaultKeys, PilotOutAndFlyByOnTheDefaultKeysAndTheNumberPadLeftToTheHost) {
  const std::string keys = ReadFileBytes(WinePath(SV_DEFAULT_KEY_FILE));
  ASSERT_NE(keys, "<missing>");
  // Num 8, Num 0, Num 7, Num 9 and what the pad sends with NumLock off.
  const char* pad[] = {"NUMPAD8", "NUMPAD0", "NUMPAD7", "NUMPAD9", "HOME", "END", "PRIOR", "NEXT", "INSERT", "UP"};
  const char* padCodes[] = {"104", "96", "103", "105", "36", "35", "33", "34", "45", "38"};
  std::string scenario =
      "option record-tower off\n"
      "option record-views off\n"
      "registry-set ViewTurbOn 0\n"
      "registry-set GroundTurbOn 0\n"
      "registry-set BuffetTurbOn 0\n"
      "var 73 100\n"
      "load\n"
      "command InternalPilotView post\n"
      "frames 25 dt 0.1\n"
      "modifiers ctrl shift\n"
      "key down E\n"
      "key up E\n"
      "modifiers none\n"
      "frames 1 dt 0.1\n"
      "record-walker\n";
  for (const char* k : pad) scenario += std::string("key down ") + k + "\nkey up " + k + "\nframes 1 dt 0.1\n";
  scenario +=
      "modifiers ctrl shift\n"
      "key down F\n"
      "key up F\n"
      "modifiers none\n"
      "frames 1 dt 0.1\n"
      "unload\n";
  StandinRun run = RunStandin(scenario, {{"Sightvantage2004.cfg", keys}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  // The pilot is out: the walker's view is there.
  EXPECT_EQ(run.With("walker-view ").size(), 1u) << run.Dump();
  // Fly-by is on by default; Ctrl+Shift+F switched it off.
  EXPECT_EQ(Registry(run)["FlyByActive"], "0") << run.Dump();
  for (const char* key : {"69", "70"}) {
    EXPECT_EQ(0, run.Count(std::string("wndproc child WM_KEYDOWN ") + key) +
                     run.Count(std::string("wndproc main WM_KEYDOWN ") + key))
        << key << "\n" << run.Dump();
  }
  for (const char* code : padCodes) {
    EXPECT_EQ(1, run.Count(std::string("wndproc child WM_KEYDOWN ") + code) +
                     run.Count(std::string("wndproc main WM_KEYDOWN ") + code))
        << code << " did not reach the host\n" << run.Dump();
  }
}
