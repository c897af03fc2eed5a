// Effect sounds of the real module in the stand-in, with the module's own
// sound files below the root folder (RunStandin puts them there). DirectSound mixes into the run's ALSA
// file device (scripts/wine-run.sh): non-zero bytes there are sound.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/standin_run.h"
#include "support/wine_path.h"
#include "win32/wave_test_files.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::string s;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return s;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

std::string CapturePath() {
  char buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("SV_SOUND_CAPTURE", buf, sizeof buf);
  return n > 0 && n < sizeof buf ? WinePath(buf) : "";
}

struct Heard {
  bool opened = false;  // the device wrote anything (Wine opens it at the first play)
  long total = 0;
  long sound = 0;      // non-zero bytes
  long lastSound = -1;  // offset of the last one
};

// Runs the scenario with a fresh capture file and reads what was mixed.
Heard RunAndListen(const std::string& scenario, StandinRun* out, const std::vector<ExtraFile>& files = {}) {
  std::string capture = CapturePath();
  EXPECT_FALSE(capture.empty()) << "run through scripts/wine-run.sh";
  if (!DeleteFileA(capture.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    ADD_FAILURE() << "cannot remove " << capture << " error " << GetLastError();
  *out = RunStandin(scenario, files);
  std::string bytes = ReadBytes(capture);
  Heard h;
  h.opened = !bytes.empty();
  h.total = static_cast<long>(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != 0) {
      ++h.sound;
      h.lastSound = static_cast<long>(i);
    }
  return h;
}

// Internal view functions on, then past the 5 s start delay of the sounds
// and on for a while of real time, so that the mixer has run.
const char kStart[] =
    "option record-views off\n"
    "option record-tower off\n"
    "load\n"
    "command 30723 post\n";
const char kLater[] =
    "frames 60 dt 0.1\n"
    "frames 4000 dt 0.01\n";

}  // namespace

TEST(SoundE2e, LightWindSoundsInTheSpotViewButNotInTheCockpit) {
  StandinRun run;
  Heard spot = RunAndListen(std::string(kStart) + "var 343 7\nview show spot\n" + kLater + "unload\n", &run);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(spot.opened);
  EXPECT_GT(spot.sound, 1000) << "bytes " << spot.total;

  // In the cockpit nothing plays (with the buffet source high: a low one
  // buffets the airborne aircraft, and the stress creak would sound).
  Heard cockpit = RunAndListen(std::string(kStart) + "var 349 32768\nvar 343 7\n" + kLater + "unload\n", &run);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(cockpit.sound, 0) << "bytes " << cockpit.total;
}

TEST(SoundE2e, GroundNoiseOnTheTakeOffRollFallsSilentWithSoundOff) {
  const std::string roll =
      "registry-set GroundTurbSoundOn 1\n" + std::string(kStart) +
      "var 60 1\n"
      "var-ramp 551 0 100\n"  // accelerating to 30 m/s
      "frames 60 dt 0.1\n"
      "var 551 100\n";
  StandinRun run;
  Heard on = RunAndListen(roll + "frames 4000 dt 0.01\nunload\n", &run);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_GT(on.sound, 1000) << "bytes " << on.total;

  // "Sound on" unchecked from the menu: what follows is silence. The capture
  // grows with real time, not frames: the sleeps fix the share of each part
  // however fast the machine runs the frames.
  Heard off = RunAndListen(
      roll + "frames 400 dt 0.01\nsleep 500\ncommand 30729 post\nframes 8000 dt 0.01\nsleep 2000\nunload\n", &run);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_GT(off.sound, 1000) << "bytes " << off.total;
  EXPECT_LT(off.lastSound, off.total * 3 / 4) << "bytes " << off.total;

  // Without the ground turbulence sound setting nothing sounds.
  Heard quiet = RunAndListen(std::string(kStart) + "var 60 1\nvar 551 100\n" + kLater + "unload\n", &run);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(quiet.sound, 0) << "bytes " << quiet.total;
}

TEST(SoundE2e, UnusableSoundFilesLeaveTheOthersPlaying) {
  std::string fmt = WaveChunk("fmt ", FormatFixed(1, 1, 22050, 16));
  const std::vector<ExtraFile> bad = {
      {"Sightvantage\\Sound\\Walk.wav", PcmWave(2, 16, std::string(8000, '\x20'))},
      {"Sightvantage\\Sound\\Stress.wav", ""},
      {"Sightvantage\\Sound\\Run.wav",
       RiffFile("WAVE", WaveChunk("fmt ", FormatFixed(2, 1, 22050, 4) + Le16(0)) + WaveChunk("data", "abcd"))},
      {"Sightvantage\\Sound\\Ground Noise.wav", RiffFile("WAVE", fmt + WaveChunk("data", "abcdefgh", 90000))},
      {"Sightvantage\\Sound\\Screech1.wav", RiffFile("WAVE", fmt + WaveChunk("JUNK", "ab", 0x7FFFFF00))},
  };
  StandinRun run;
  Heard h = RunAndListen(std::string(kStart) + "var 343 7\nview show spot\n" + kLater + "unload\n", &run, bad);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("messagebox"), 0) << run.Dump();
  EXPECT_EQ(run.Count("crash"), 0) << run.Dump();
  EXPECT_GT(h.sound, 1000) << "bytes " << h.total;
}

TEST(SoundE2e, WithoutSoundFolderTheSimulatorRunsOnInSilence) {
  // The module in a simulator folder of its own below the run's root, where
  // there is no Sightvantage\Sound.
  std::string module = ReadBytes(WinePath(SV_E2E_MODULE));
  ASSERT_FALSE(module.empty());
  StandinRun run;
  Heard h = RunAndListen(
      "option module-file Bare\\Modules\\Sightvantage2004.dll\n" + std::string(kStart) + "var 343 7\nview show spot\n" +
          kLater + "command 30729 post\nframes 10 dt 0.1\ncommand 30729 post\nframes 10 dt 0.1\nunload\n",
      &run, {{"Bare\\Modules\\Sightvantage2004.dll", module}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("load ok")) << run.Dump();
  EXPECT_EQ(run.Count("messagebox"), 0) << run.Dump();
  EXPECT_EQ(h.sound, 0) << "bytes " << h.total;
}
