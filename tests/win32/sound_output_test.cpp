// Real DirectSound under Wine, with the run's own ALSA file device: the
// module's generated sounds are created, played and stopped, and the file
// the device writes tells sound from silence.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "host/platform.h"
#include "sound/effect_sound_set.h"
#include "support/wine_path.h"
#include "win32/sound_device.h"
#include "win32/wave_test_files.h"

namespace {

std::string GeneratedSound(const char* name) { return WinePath(SV_EFFECT_SOUND_DIR) + "\\" + name; }

HWND MakeWindow() {
  return CreateWindowExA(0, "STATIC", "sound test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// What the run's ALSA device has written so far.
std::string CapturePath() {
  char buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("SV_SOUND_CAPTURE", buf, sizeof buf);
  return n > 0 && n < sizeof buf ? WinePath(buf) : "";
}

long CaptureSize() {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(CapturePath().c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<long>(data.nFileSizeLow);
}

// Non-zero bytes written after offset: silence is all zeros.
long SoundBytesAfter(long offset) {
  FILE* f = std::fopen(CapturePath().c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, offset, SEEK_SET);
  long count = 0;
  int c;
  while ((c = std::fgetc(f)) != EOF) count += c != 0;
  std::fclose(f);
  return count;
}

// Lets the device's mixer run while the window thread waits.
void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
}

void CopyGeneratedSounds(const std::string& root) {
  CreateDirectoryA((root + "\\Sightvantage").c_str(), nullptr);
  CreateDirectoryA((root + "\\Sightvantage\\Sound").c_str(), nullptr);
  for (int i = 1; i < kEffectSoundCount; ++i) {
    const char* n = EffectSoundFile(static_cast<EffectSoundId>(i));
    ASSERT_TRUE(CopyFileA(GeneratedSound(n).c_str(), (root + "\\Sightvantage\\Sound\\" + n).c_str(), FALSE)) << n;
  }
}

}  // namespace

TEST(SoundOutput, GeneratedFilesAreMonoPcm) {
  for (int i = 1; i < kEffectSoundCount; ++i) {
    const char* n = EffectSoundFile(static_cast<EffectSoundId>(i));
    SoundWaveFormat f;
    ASSERT_EQ(SoundReadWaveFormat(GeneratedSound(n).c_str(), &f), 1) << n;
    EXPECT_EQ(f.formatTag, 1) << n;
    EXPECT_EQ(f.channels, 1) << n;
    EXPECT_EQ(f.samplesPerSecond, 22050u) << n;
    EXPECT_EQ(f.bitsPerSample, 16) << n;
  }
}

TEST(SoundOutput, ReadsOnlyThe18BytesOfTheFormatRecord) {
  // The reader's 18-byte record is taken from blocks of its heap size class
  // that were just freed with marked bytes past 18: a copy of more than the
  // record brings the marks into the padding of the result.
  const char* n = EffectSoundFile(static_cast<EffectSoundId>(1));
  for (int round = 0; round < 8; ++round) {
    void* blocks[64];
    for (void*& b : blocks) {
      b = std::malloc(24);
      ASSERT_NE(b, nullptr);
      std::memset(b, 0xEE, 24);
    }
    for (void* b : blocks) std::free(b);
    SoundWaveFormat f;
    std::memset(&f, 0x55, sizeof f);
    ASSERT_EQ(SoundReadWaveFormat(GeneratedSound(n).c_str(), &f), 1);
    EXPECT_EQ(f.extraBytes, 0);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&f);
    for (size_t i = 18; i < sizeof f; ++i) EXPECT_EQ(raw[i], 0) << "round " << round << ", byte " << i;
  }
}

TEST(SoundOutput, LoopPlaysUntilStoppedAndTheDeviceHearsIt) {
  ASSERT_FALSE(CapturePath().empty()) << "run through scripts/wine-run.sh";
  HWND window = MakeWindow();
  SoundHandle device = 0;
  ASSERT_EQ(SoundOpenDevice(reinterpret_cast<WindowHandle>(window), kSoundPriorityLevel, 2, 22050, 8, &device),
            kSoundOk);
  SoundHandle listener = 0;
  EXPECT_EQ(SoundGetListener(device, &listener), kSoundOk);
  EXPECT_NE(listener, 0u);

  SoundHandle clip = 0;
  ASSERT_EQ(SoundCreateClip(device, GeneratedSound("Wind 4-9.wav").c_str(), kSoundCtrl3D,
                            kSound3DAlgorithmNoVirtualization, 1, &clip),
            kSoundOk);
  SoundHandle buffer3D = 0;
  EXPECT_EQ(SoundClipGet3DBuffer(clip, 0, &buffer3D), kSoundOk);
  EXPECT_EQ(SoundClipGet3DBuffer(clip, 1, &buffer3D), kSoundInvalidArg);

  Pump(300);
  long before = CaptureSize();
  ASSERT_GE(before, 0);
  EXPECT_EQ(SoundBytesAfter(0), 0) << "sound before anything played";

  EXPECT_EQ(SoundClipPlay(clip, 0, kSoundPlayLooping), kSoundOk);
  Pump(800);
  EXPECT_EQ(SoundClipIsPlaying(clip), 1);
  EXPECT_GT(SoundBytesAfter(before), 1000);

  EXPECT_EQ(SoundClipStop(clip), kSoundOk);
  EXPECT_EQ(SoundClipReset(clip), kSoundOk);
  EXPECT_EQ(SoundClipIsPlaying(clip), 0);
  Pump(600);  // what was mixed before the stop drains
  long stopped = CaptureSize();
  Pump(600);
  EXPECT_GT(CaptureSize(), stopped);
  EXPECT_EQ(SoundBytesAfter(stopped), 0);
  DestroyWindow(window);
}

TEST(SoundOutput, PlayingAPlayingOneBufferClipDoesNotRestartIt) {
  HWND window = MakeWindow();
  SoundDevice device;
  ASSERT_EQ(device.Initialize(window, DSSCL_PRIORITY, 2, 22050, 8), S_OK);
  SoundClip* clip = nullptr;
  ASSERT_EQ(device.CreateClip(&clip, GeneratedSound("Stress.wav").c_str(), 0, DS3DALG_DEFAULT, 1), S_OK);
  EXPECT_EQ(clip->Play(0, 0), S_OK);
  Pump(400);
  DWORD first = 0, second = 0, write = 0;
  clip->buffers[0]->GetCurrentPosition(&first, &write);
  EXPECT_EQ(clip->Play(0, 0), S_OK);
  clip->buffers[0]->GetCurrentPosition(&second, &write);
  EXPECT_GE(second, first);
  EXPECT_GT(second, 0u);
  EXPECT_EQ(clip->IsPlaying(), 1);
  delete clip;
  DestroyWindow(window);
}

TEST(SoundOutput, EffectSoundSetLoadsTheModuleFilesAndPlaysTheWind) {
  std::string root = TestFolder();
  CopyGeneratedSounds(root);
  // A stereo footstep file is not taken.
  WriteTestFile("Sightvantage\\Sound\\Walk.wav", PcmWave(2, 16, std::string(4000, '\x10')));

  ResetModuleState();
  ModuleState& m = Module();
  std::snprintf(m.hostRootDir, sizeof m.hostRootDir, "%s", root.c_str());
  m.hostMainWindow = reinterpret_cast<WindowHandle>(MakeWindow());
  UpdateEffectSounds();
  ASSERT_EQ(EffectSoundDeviceOpen(), 1);
  EXPECT_NE(EffectSoundListener(), 0u);
  // The added slot (after the 13) loads when its feature wants it.
  EXPECT_EQ(1, LoadAddedEffectSound(EffectSoundId::Touchdown));
  for (int i = 1; i < kEffectSoundCount; ++i) {
    EffectSoundId id = static_cast<EffectSoundId>(i);
    EXPECT_EQ(EffectSoundSlot(id)->loaded, id == EffectSoundId::Walk ? 0 : 1) << EffectSoundFile(id);
    if (id != EffectSoundId::Walk) {
      EXPECT_NE(EffectSoundSlot(id)->buffer3D, 0u) << EffectSoundFile(id);
    }
  }
  EXPECT_EQ(StartEffectSound(EffectSoundId::Walk, 1), 0);

  EffectSoundSlot(EffectSoundId::WindLow)->Level = 0.7;
  UpdateEffectSounds();
  EXPECT_FLOAT_EQ(EffectSoundSlot(EffectSoundId::WindLow)->params3D.position[2], 0.8f);
  long before = CaptureSize();
  EXPECT_EQ(StartEffectSound(EffectSoundId::WindLow, 1), 1);
  Pump(800);
  EXPECT_EQ(SoundClipIsPlaying(EffectSoundSlot(EffectSoundId::WindLow)->clip), 1);
  EXPECT_GT(SoundBytesAfter(before), 1000);

  // Sound off and on: silent, then the loop goes on.
  m.settings.SoundOn = 0;
  SwitchEffectSounds(0);
  EXPECT_EQ(SoundClipIsPlaying(EffectSoundSlot(EffectSoundId::WindLow)->clip), 0);
  m.settings.SoundOn = 1;
  SwitchEffectSounds(1);
  EXPECT_EQ(SoundClipIsPlaying(EffectSoundSlot(EffectSoundId::WindLow)->clip), 1);

  EXPECT_EQ(StopEffectSound(EffectSoundId::WindLow), 1);
  Pump(600);
  long stopped = CaptureSize();
  Pump(500);
  EXPECT_EQ(SoundBytesAfter(stopped), 0);
}
