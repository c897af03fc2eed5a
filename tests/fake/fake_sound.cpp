#include "fake/fake_sound.h"

#include <map>

#include "sound/effect_sound_set.h"

namespace {

const SoundHandle kFakeDevice = 0xD000;
const SoundHandle kFakeListener = 0xD001;
const SoundHandle kFakeClipBase = 0x1000;
const SoundHandle kFake3DBase = 0x2000;

struct FakeSoundState {
  std::map<std::string, SoundWaveFormat> files;
  std::map<std::string, int32_t> createResults;
  std::map<std::string, int> no3D;
  std::map<std::string, int32_t> playResults;
  std::vector<FakeSoundClip> clips;
  std::vector<std::string> log;
  int32_t openResult = 0;
  int haveListener = 1;
  int opens = 0;
  int keepLog = 1;
};

FakeSoundState& Sound() {
  static FakeSoundState state;
  return state;
}

std::string LastComponent(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

FakeSoundClip* ClipAt(SoundHandle handle, SoundHandle base) {
  if (handle < base || handle >= base + Sound().clips.size()) return nullptr;
  return &Sound().clips[handle - base];
}

// Bounded: benchmarks run the sound step for millions of frames.
const size_t kFakeSoundLogLimit = 100000;
void Log(const std::string& line) {
  if (Sound().keepLog && Sound().log.size() < kFakeSoundLogLimit) Sound().log.push_back(line);
}

}  // namespace

void FakeSoundReset() { Sound() = FakeSoundState(); }

void FakeSoundKeepLog(int keep) { Sound().keepLog = keep; }

void FakeSoundSetFile(const std::string& path, uint16_t formatTag, uint16_t channels) {
  SoundWaveFormat f{};
  f.formatTag = formatTag;
  f.channels = channels;
  f.samplesPerSecond = 22050;
  f.bitsPerSample = 16;
  f.blockAlign = static_cast<uint16_t>(2 * channels);
  f.avgBytesPerSecond = f.samplesPerSecond * f.blockAlign;
  Sound().files[path] = f;
}

void FakeSoundInstallFiles(const std::string& root) {
  for (int i = 1; i < kEffectSoundCount; ++i)
    FakeSoundSetFile(root + "\\Sightvantage\\Sound\\" + EffectSoundFile(static_cast<EffectSoundId>(i)), 1, 1);
}

void FakeSoundRemoveFile(const std::string& path) { Sound().files.erase(path); }
void FakeSoundFailOpen(int32_t result) { Sound().openResult = result; }
void FakeSoundHaveListener(int have) { Sound().haveListener = have; }
void FakeSoundSetCreateResult(const std::string& fileName, int32_t result) {
  Sound().createResults[fileName] = result;
}
void FakeSoundSetNo3D(const std::string& fileName) { Sound().no3D[fileName] = 1; }

void FakeSoundFinish(const std::string& fileName) {
  for (FakeSoundClip& c : Sound().clips)
    if (LastComponent(c.path) == fileName) c.playing = 0;
}

void FakeSoundSetPlayResult(const std::string& fileName, int32_t result) {
  Sound().playResults[fileName] = result;
}

const FakeSoundClip* FakeSoundClipOf(const std::string& fileName) {
  for (const FakeSoundClip& c : Sound().clips)
    if (LastComponent(c.path) == fileName) return &c;
  return nullptr;
}

int FakeSoundOpenCount() { return Sound().opens; }
const std::vector<std::string>& FakeSoundLog() { return Sound().log; }
void FakeSoundClearLog() { Sound().log.clear(); }

int32_t SoundOpenDevice(WindowHandle window, uint32_t cooperativeLevel, int channels, int samplesPerSecond,
                        int bitsPerSample, SoundHandle* device) {
  ++Sound().opens;
  Log("open " + std::to_string(window) + " " + std::to_string(cooperativeLevel) + " " + std::to_string(channels) +
      " " + std::to_string(samplesPerSecond) + " " + std::to_string(bitsPerSample));
  *device = Sound().openResult < 0 ? 0 : kFakeDevice;
  return Sound().openResult;
}

int32_t SoundGetListener(SoundHandle device, SoundHandle* listener) {
  Log("listener");
  *listener = 0;
  if (device != kFakeDevice) return kSoundNotInitialized;
  if (!Sound().haveListener) return kSoundFail;
  *listener = kFakeListener;
  return kSoundOk;
}

int32_t SoundCommitListener(SoundHandle listener) {
  Log("commit");
  return listener == kFakeListener ? kSoundOk : kSoundInvalidArg;
}

int SoundReadWaveFormat(const char* path, SoundWaveFormat* format) {
  Log(std::string("format ") + path);
  *format = SoundWaveFormat();
  auto it = Sound().files.find(path);
  if (it == Sound().files.end()) return 0;
  *format = it->second;
  return 1;
}

int32_t SoundCreateClip(SoundHandle device, const char* path, uint32_t creationFlags, Sound3DAlgorithm algorithm,
                        uint32_t count, SoundHandle* clip) {
  std::string file = LastComponent(path);
  Log("create " + file + " " + std::to_string(creationFlags) + " " + std::to_string(algorithm) + " " +
      std::to_string(count));
  *clip = 0;
  if (device != kFakeDevice) return kSoundNotInitialized;
  if (!Sound().files.count(path)) return kSoundFail;
  auto r = Sound().createResults.find(file);
  int32_t result = r == Sound().createResults.end() ? kSoundOk : r->second;
  if (result < 0) return result;
  FakeSoundClip c;
  c.path = path;
  c.has3D = Sound().no3D.count(file) ? 0 : 1;
  Sound().clips.push_back(c);
  *clip = kFakeClipBase + Sound().clips.size() - 1;
  return result;
}

int32_t SoundClipPlay(SoundHandle clip, uint32_t, uint32_t flags) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  Log("play " + LastComponent(c->path) + " " + std::to_string(flags));
  auto r = Sound().playResults.find(LastComponent(c->path));
  if (r != Sound().playResults.end() && r->second < 0) return r->second;
  if (!c->playing) ++c->plays;
  c->playing = 1;
  c->looping = (flags & kSoundPlayLooping) ? 1 : 0;
  c->atStart = 0;
  return kSoundOk;
}

int32_t SoundClipStop(SoundHandle clip) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  Log("stop " + LastComponent(c->path));
  c->playing = 0;
  return kSoundOk;
}

int32_t SoundClipReset(SoundHandle clip) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  Log("reset " + LastComponent(c->path));
  c->atStart = 1;
  return kSoundOk;
}

int SoundClipIsPlaying(SoundHandle clip) {
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  return c && c->playing;
}

int32_t SoundClipGet3DBuffer(SoundHandle clip, uint32_t index, SoundHandle* buffer3D) {
  *buffer3D = 0;
  FakeSoundClip* c = ClipAt(clip, kFakeClipBase);
  if (!c) return kSoundNotInitialized;
  if (index >= 1) return kSoundInvalidArg;
  if (!c->has3D) return kSoundFail;
  *buffer3D = kFake3DBase + (clip - kFakeClipBase);
  return kSoundOk;
}

int32_t Sound3DGetParameters(SoundHandle buffer3D, Sound3DParams* params) {
  FakeSoundClip* c = ClipAt(buffer3D, kFake3DBase);
  if (!c) return kSoundInvalidArg;
  uint32_t size = params->size;
  *params = c->params;
  params->size = size;
  // A buffer that drifts: whatever velocity the module wants it must write.
  params->velocity[0] = 1.0f;
  params->velocity[1] = -2.0f;
  params->velocity[2] = 3.0f;
  return kSoundOk;
}

int32_t Sound3DSetParameters(SoundHandle buffer3D, const Sound3DParams* params, uint32_t apply) {
  FakeSoundClip* c = ClipAt(buffer3D, kFake3DBase);
  if (!c) return kSoundInvalidArg;
  Log("3d " + LastComponent(c->path) + " " + std::to_string(apply));
  if (params->size != sizeof(Sound3DParams)) return kSoundInvalidArg;
  c->params = *params;
  return kSoundOk;
}
