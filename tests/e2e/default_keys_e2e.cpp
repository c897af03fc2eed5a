// The default key file the installer puts in place works on first start:
// Ctrl+Shift+E sends the pilot out, Num 8 held walks him and stops him when
// let go, Ctrl+Shift+F switches the fly-by, and none of these keys reaches
// the host.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "support/wine_path.h"

namespace {

double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

}  // namespace

TEST(DefaultKeys, WalkAndFlyByOnTheDefaultKeys) {
  const std::string keys = ReadFileBytes(WinePath(SV_DEFAULT_KEY_FILE));
  ASSERT_NE(keys, "<missing>");
  StandinRun run = RunStandin(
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
      "record-walker\n"
      "key down NUMPAD8\n"
      "frames 20 dt 0.1\n"
      "key up NUMPAD8\n"
      "frames 1 dt 0.1\n"
      "record-walker\n"
      "frames 10 dt 0.1\n"
      "record-walker\n"
      "modifiers ctrl shift\n"
      "key down F\n"
      "key up F\n"
      "modifiers none\n"
      "frames 1 dt 0.1\n"
      "unload\n",
      {{"Sightvantage2004.cfg", keys}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0);
  const std::vector<std::string> walker = run.With("walker-view ");
  ASSERT_EQ(walker.size(), 3u) << run.Dump();
  // Walking while Num 8 is down, standing once it is let go.
  EXPECT_LT(Number(walker[0], "lon"), Number(walker[1], "lon")) << run.Dump();
  EXPECT_NEAR(Number(walker[1], "lon"), Number(walker[2], "lon"), 1e-7) << run.Dump();
  // Fly-by is on by default; Ctrl+Shift+F switched it off.
  EXPECT_EQ(Registry(run)["FlyByActive"], "0") << run.Dump();
  for (const char* key : {"69", "70", "104"}) {
    EXPECT_EQ(0, run.Count(std::string("wndproc child WM_KEYDOWN ") + key) +
                     run.Count(std::string("wndproc main WM_KEYDOWN ") + key))
        << key << "\n" << run.Dump();
  }
}
