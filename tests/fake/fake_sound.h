// The fake's effect sound output (host/platform_sound.h): clips as records,
// every call logged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/platform_sound.h"

// Effect sound output. Files exist only when told (by full path); the device
// opens unless told to fail. Every call is logged in order:
// "open <window> <level> <channels> <rate> <bits>", "listener", "commit",
// "format <path>", "create <file> <flags> <algorithm> <count>",
// "play <file> <flags>", "stop <file>", "reset <file>", "3d <file> <apply>"
// (<file> is the last component of the clip's path); the first 100000 calls.
// Reading a clip's 3D parameters gives what was set last, but always the
// velocity (1, -2, 3).
struct FakeSoundClip {
  std::string path;
  int playing = 0;
  int looping = 0;
  int atStart = 1;  // rewound (creation or reset) and not played since
  int plays = 0;    // Play calls that started a stopped clip
  Sound3DParams params{};
  int has3D = 1;
};
void FakeSoundSetFile(const std::string& path, uint16_t formatTag, uint16_t channels);
// The twelve effect files, mono PCM, under root\Sightvantage\Sound.
void FakeSoundInstallFiles(const std::string& root);
void FakeSoundRemoveFile(const std::string& path);
void FakeSoundFailOpen(int32_t result);  // 0: opens again
void FakeSoundHaveListener(int have);
// The result creating a clip of this file gives (kSoundNoVirtualization,
// a failure); the clip is made whenever the result is a success.
void FakeSoundSetCreateResult(const std::string& fileName, int32_t result);
void FakeSoundSetNo3D(const std::string& fileName);
// A one-shot that has played to its end.
void FakeSoundFinish(const std::string& fileName);
// From now on Play of this file's clip fails with result (0: plays again),
// leaving it stopped: a buffer lost with the device. The failed play is
// logged as any other.
void FakeSoundSetPlayResult(const std::string& fileName, int32_t result);
// The clip of a file (last path component), or null when none was made.
const FakeSoundClip* FakeSoundClipOf(const std::string& fileName);
int FakeSoundOpenCount();
const std::vector<std::string>& FakeSoundLog();
void FakeSoundClearLog();
// Off: nothing is logged (scenes that count allocations or run for long).
void FakeSoundKeepLog(int keep);

// No files, no clips, an empty log (FakeReset does every part).
void FakeSoundReset();
