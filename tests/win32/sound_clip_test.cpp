// Clips and the device against DirectSound objects of the test's own: lost
// buffers, failing calls and the results passed through.
#include "win32/sound_device.h"

#include <gtest/gtest.h>

#include <string>

#include "math/random.h"
#include "win32/sound_mocks.h"
#include "win32/wave_test_files.h"

namespace {

MockDevice* g_device = nullptr;
HRESULT g_factoryResult = DS_OK;

HRESULT WINAPI MockFactory(LPCGUID, LPDIRECTSOUND8* out, LPUNKNOWN) {
  *out = SUCCEEDED(g_factoryResult) ? g_device : nullptr;
  return g_factoryResult;
}

// A device over a fresh mock, initialised.
struct MockSession {
  MockDevice mock;
  SoundDevice device;
  MockSession() {
    g_device = &mock;
    g_factoryResult = DS_OK;
    device.factory = MockFactory;
    device.Initialize(reinterpret_cast<HWND>(0x42), DSSCL_PRIORITY, 2, 22050, 8);
  }
  ~MockSession() {
    device.device = nullptr;  // the mock is not reference counted for real
  }
};

// A reader open on a file the test writes.
WaveReader* OpenReader(const std::string& name, const std::string& bytes) {
  WaveReader* r = new WaveReader;
  EXPECT_EQ(r->Open(WriteTestFile(name, bytes).c_str()), S_OK) << name;
  return r;
}

// A clip of the given mock buffers over an 8-bit file of 6 sample bytes.
SoundClip* ClipOver(MockBuffer** buffers, DWORD count, const std::string& samples = "abcdef", WORD bits = 8) {
  WaveReader* r = OpenReader("clip.wav", PcmWave(1, bits, samples));
  int ok = 0;
  IDirectSoundBuffer* b[4];
  for (DWORD i = 0; i < count; ++i) b[i] = buffers[i];
  SoundClip* clip = new SoundClip(b, 10, count, r, &ok);
  EXPECT_EQ(ok, 1);
  return clip;
}

// While alive, this executable's calls of kernel32's Sleep (the sound
// layer's among them: it is linked in statically) only count.
struct SleepCounter {
  static int calls;
  void** entry = nullptr;
  void* original = nullptr;

  static void WINAPI Count(DWORD) { ++calls; }
  SleepCounter() {
    calls = 0;
    void* sleep = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Sleep"));
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         sleep != nullptr && entry == nullptr && d->Name != 0; ++d)
      for (void** e = reinterpret_cast<void**>(base + d->FirstThunk); *e != nullptr; ++e)
        if (*e == sleep) {
          entry = e;
          break;
        }
    if (entry == nullptr) return;
    original = *entry;
    Write(reinterpret_cast<void*>(&Count));
  }
  ~SleepCounter() {
    if (entry != nullptr) Write(original);
  }
  bool Installed() const { return entry != nullptr; }
  void Write(void* to) {
    DWORD protection = 0;
    VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
    *entry = to;
    VirtualProtect(entry, sizeof *entry, protection, &protection);
  }
};
int SleepCounter::calls = 0;

}  // namespace

TEST(SoundDevice, InitializeReportsCreationAndCooperationFailuresButNotTheFormat) {
  {
    MockSession s;
    EXPECT_EQ(s.device.device, &s.mock);
    EXPECT_EQ(s.mock.window, reinterpret_cast<HWND>(0x42));
    EXPECT_EQ(s.mock.level, static_cast<DWORD>(DSSCL_PRIORITY));
    // The primary buffer refuses the format (the mock's SetFormat fails):
    // Initialize still succeeds.
    ASSERT_EQ(s.mock.descriptions.size(), 1u);
    EXPECT_EQ(s.mock.descriptions[0].dwSize, 36u);
    EXPECT_EQ(s.mock.descriptions[0].dwFlags, static_cast<DWORD>(DSBCAPS_PRIMARYBUFFER));
    ASSERT_EQ(s.mock.made.size(), 1u);
    ASSERT_EQ(s.mock.made[0]->formats.size(), 1u);
    EXPECT_EQ(s.mock.made[0]->formats[0].nChannels, 2);
    EXPECT_EQ(s.mock.made[0]->formats[0].nSamplesPerSec, 22050u);
    EXPECT_EQ(s.mock.made[0]->formats[0].wBitsPerSample, 8);
    EXPECT_EQ(s.device.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 8), S_OK);
  }
  {
    MockSession s;
    s.mock.cooperativeResult = DSERR_INVALIDPARAM;
    EXPECT_EQ(s.device.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 8), DSERR_INVALIDPARAM);
    EXPECT_EQ(s.device.device, &s.mock);  // kept in place
  }
  {
    MockSession s;
    s.mock.primaryResult = DSERR_OUTOFMEMORY;
    EXPECT_EQ(s.device.SetPrimaryFormat(2, 22050, 8), DSERR_OUTOFMEMORY);
    EXPECT_EQ(s.device.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 8), S_OK);
  }
  {
    MockSession s;
    g_factoryResult = DSERR_NODRIVER;
    EXPECT_EQ(s.device.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 8), DSERR_NODRIVER);
    EXPECT_EQ(s.device.device, nullptr);
    IDirectSound3DListener* listener = nullptr;
    EXPECT_EQ(s.device.GetListener(&listener), CO_E_NOTINITIALIZED);
    EXPECT_EQ(s.device.GetListener(nullptr), E_INVALIDARG);
    EXPECT_EQ(s.device.SetPrimaryFormat(2, 22050, 8), CO_E_NOTINITIALIZED);
    SoundClip* clip = nullptr;
    EXPECT_EQ(s.device.CreateClip(&clip, "x.wav", 0, DS3DALG_DEFAULT, 1), CO_E_NOTINITIALIZED);
  }
}

TEST(SoundDevice, ListenerQueryFailureIsReturnedAndThePrimaryBufferReleased) {
  MockSession s;
  IDirectSound3DListener* listener = reinterpret_cast<IDirectSound3DListener*>(1);
  EXPECT_EQ(s.device.GetListener(&listener), E_NOINTERFACE);
  EXPECT_EQ(listener, nullptr);
  ASSERT_EQ(s.mock.descriptions.size(), 2u);
  EXPECT_EQ(s.mock.descriptions[1].dwFlags, static_cast<DWORD>(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D));
  ASSERT_GE(s.mock.made.size(), 2u);
  EXPECT_EQ(s.mock.made[1]->refs, 0u);
}

TEST(SoundDevice, CreateClipPassesDirectSoundResultsThrough) {
  const std::string wave = PcmWave(1, 16, std::string(64, 'x'));
  {
    MockSession s;
    SoundClip* clip = nullptr;
    s.mock.secondaryResult = DS_NO_VIRTUALIZATION;
    EXPECT_EQ(s.device.CreateClip(&clip, WriteTestFile("a.wav", wave).c_str(), DSBCAPS_CTRL3D,
                                  DS3DALG_NO_VIRTUALIZATION, 3),
              DS_NO_VIRTUALIZATION);
    ASSERT_NE(clip, nullptr);
    const DSBUFFERDESC& d = s.mock.descriptions.back();
    EXPECT_EQ(d.dwSize, 36u);
    EXPECT_EQ(d.dwFlags, static_cast<DWORD>(DSBCAPS_CTRL3D));
    EXPECT_EQ(d.dwBufferBytes, 64u);
    EXPECT_TRUE(IsEqualGUID(d.guid3DAlgorithm, DS3DALG_NO_VIRTUALIZATION));
    EXPECT_EQ(clip->count, 3u);
    EXPECT_EQ(clip->bufferBytes, 64u);
    // Filled from the file, and every buffer rewound.
    MockBuffer* first = static_cast<MockBuffer*>(clip->buffers[0]);
    EXPECT_EQ(std::string(first->memory.begin(), first->memory.end()), std::string(64, 'x'));
    for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(static_cast<MockBuffer*>(clip->buffers[i])->positions.size(), 1u);
    delete clip;
    EXPECT_EQ(first->refs, 0u);
  }
  {
    MockSession s;
    SoundClip* clip = nullptr;
    s.mock.duplicateResult = DSERR_OUTOFMEMORY;
    EXPECT_EQ(s.device.CreateClip(&clip, WriteTestFile("a.wav", wave).c_str(), 0, DS3DALG_DEFAULT, 2),
              DSERR_OUTOFMEMORY);
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(s.mock.made.back()->refs, 0u);  // the buffer made first goes too
  }
  {
    MockSession s;
    SoundClip* clip = nullptr;
    s.mock.secondaryResult = DSERR_BADFORMAT;
    EXPECT_EQ(s.device.CreateClip(&clip, WriteTestFile("a.wav", wave).c_str(), 0, DS3DALG_DEFAULT, 1),
              DSERR_BADFORMAT);
    EXPECT_EQ(clip, nullptr);
  }
}

TEST(SoundDevice, CreateClipRefusesMissingArgumentsAndFilesWithoutData) {
  MockSession s;
  SoundClip* clip = nullptr;
  std::string path = WriteTestFile("empty.wav", PcmWave(1, 8, ""));
  EXPECT_EQ(s.device.CreateClip(&clip, path.c_str(), 0, DS3DALG_DEFAULT, 1), E_FAIL);
  EXPECT_EQ(s.device.CreateClip(&clip, (TestFolder() + "\\none.wav").c_str(), 0, DS3DALG_DEFAULT, 1), E_FAIL);
  EXPECT_EQ(s.device.CreateClip(&clip, nullptr, 0, DS3DALG_DEFAULT, 1), E_INVALIDARG);
  EXPECT_EQ(s.device.CreateClip(nullptr, path.c_str(), 0, DS3DALG_DEFAULT, 1), E_INVALIDARG);
  EXPECT_EQ(s.device.CreateClip(&clip, path.c_str(), 0, DS3DALG_DEFAULT, 0), E_INVALIDARG);
  EXPECT_EQ(clip, nullptr);
  EXPECT_EQ(s.mock.made.size(), 1u);  // only the primary buffer of Initialize

  // A file cut short inside its data: the fill fails, the clip is made.
  std::string cut = RiffFile("WAVE", WaveChunk("fmt ", FormatFixed(1, 1, 22050, 8)) + WaveChunk("data", "ab", 50));
  EXPECT_EQ(s.device.CreateClip(&clip, WriteTestFile("cut.wav", cut).c_str(), 0, DS3DALG_DEFAULT, 1), S_OK);
  ASSERT_NE(clip, nullptr);
  delete clip;
}

TEST(SoundClip, FillWritesTheFileThenSilenceOfItsSampleWidth) {
  struct Case {
    WORD bits;
    BYTE silence;
  };
  for (const Case& c : {Case{8, 0x80}, Case{16, 0x00}}) {
    MockBuffer b(10);
    MockBuffer* list[] = {&b};
    SoundClip* clip = ClipOver(list, 1, "abcdef", c.bits);
    std::string expected = std::string("abcdef") + std::string(4, static_cast<char>(c.silence));
    EXPECT_EQ(std::string(b.memory.begin(), b.memory.end()), expected) << c.bits;
    EXPECT_EQ(b.unlocks, 1);
    // A refill starts again at the first data byte.
    std::fill(b.memory.begin(), b.memory.end(), 0x11);
    EXPECT_EQ(clip->FillBuffer(&b), S_OK);
    EXPECT_EQ(std::string(b.memory.begin(), b.memory.end()), expected) << c.bits;
    clip->buffers[0] = nullptr;  // stack buffers are not the clip's to release
    delete clip;
  }
  MockBuffer b(10);
  MockBuffer* list[] = {&b};
  SoundClip* clip = ClipOver(list, 1);
  b.lockResult = DSERR_INVALIDCALL;
  EXPECT_EQ(clip->FillBuffer(&b), DSERR_INVALIDCALL);
  EXPECT_EQ(clip->FillBuffer(nullptr), CO_E_NOTINITIALIZED);
  clip->buffers[0] = nullptr;
  delete clip;
}

// A lost buffer gets one Restore and no wait. The waits are counted through
// this executable's import of kernel32's Sleep, never timed.
TEST(SoundClip, ALostBufferGetsOneRestoreWithoutAWait) {
  SleepCounter sleeps;
  ASSERT_TRUE(sleeps.Installed());
  MockBuffer b(10);
  MockBuffer* list[] = {&b};
  SoundClip* clip = ClipOver(list, 1);
  BOOL restored = TRUE;

  EXPECT_EQ(clip->RestoreBuffer(&b, &restored), S_FALSE);
  EXPECT_FALSE(restored);
  EXPECT_EQ(b.restores, 0);

  // Refused (the device still away, or another failure): one try, its result.
  const HRESULT refusals[] = {DSERR_BUFFERLOST, DSERR_PRIOLEVELNEEDED};
  for (HRESULT refusal : refusals) {
    b.status = DSBSTATUS_BUFFERLOST;
    b.restores = 0;
    b.restoreResults.assign(10, refusal);
    restored = TRUE;
    EXPECT_EQ(clip->RestoreBuffer(&b, &restored), refusal);
    EXPECT_FALSE(restored);
    EXPECT_EQ(b.restores, 1);
  }
  // Restorable: one try, and it is back.
  b.restores = 0;
  b.restoreResults.clear();
  EXPECT_EQ(clip->RestoreBuffer(&b, &restored), S_OK);
  EXPECT_TRUE(restored);
  EXPECT_EQ(b.restores, 1);
  EXPECT_EQ(sleeps.calls, 0);

  // A failed status is returned.
  b.statusResult = DSERR_INVALIDCALL;
  EXPECT_EQ(clip->RestoreBuffer(&b, &restored), DSERR_INVALIDCALL);
  EXPECT_EQ(clip->RestoreBuffer(nullptr, &restored), CO_E_NOTINITIALIZED);
  clip->buffers[0] = nullptr;
  delete clip;
}

// With the device away a one-shot starts in every frame (a screech above
// 1.8 g): each start is one refused Restore, no wait and no play.
TEST(SoundClip, AOneShotStartedEveryFrameOnALostBufferTriesOnceEachTime) {
  SleepCounter sleeps;
  ASSERT_TRUE(sleeps.Installed());
  MockBuffer b(10);
  MockBuffer* list[] = {&b};
  SoundClip* clip = ClipOver(list, 1);
  b.locks = 0;  // the fill at creation
  b.status = DSBSTATUS_BUFFERLOST;
  b.restoreResults.assign(1000, DSERR_BUFFERLOST);
  for (int frame = 0; frame < 60; ++frame) EXPECT_EQ(clip->Play(0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b.restores, 60);
  EXPECT_EQ(b.plays, 0);
  EXPECT_EQ(b.locks, 0);
  EXPECT_EQ(sleeps.calls, 0);
  clip->buffers[0] = nullptr;
  delete clip;
}

TEST(SoundClip, PlayRefillsAndRewindsALostBufferAndReportsWhatFails) {
  MockBuffer a(10), b(10);
  MockBuffer* list[] = {&a, &b};
  SoundClip* clip = ClipOver(list, 2);
  a.positions.clear();
  b.positions.clear();
  std::fill(a.memory.begin(), a.memory.end(), 0);
  a.status = DSBSTATUS_BUFFERLOST;
  EXPECT_EQ(clip->Play(3, DSBPLAY_LOOPING), S_OK);
  EXPECT_EQ(a.memory[0], 'a');  // refilled from the file
  EXPECT_EQ(a.positions.size(), 1u);
  EXPECT_EQ(b.positions.size(), 1u);  // the whole clip rewound
  EXPECT_EQ(a.plays, 1);
  EXPECT_EQ(a.lastPriority, 3u);
  EXPECT_EQ(a.lastPlayFlags, static_cast<DWORD>(DSBPLAY_LOOPING));

  // The next play takes the buffer that is not playing.
  EXPECT_EQ(clip->Play(0, 0), S_OK);
  EXPECT_EQ(b.plays, 1);

  a.Stop();
  a.status = DSBSTATUS_BUFFERLOST;
  a.restoreResults.assign(10, DSERR_BUFFERLOST);
  EXPECT_EQ(clip->Play(0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(a.plays, 1);

  a.status = 0;
  a.restoreResults.clear();
  a.playResult = DSERR_PRIOLEVELNEEDED;
  EXPECT_EQ(clip->Play(0, 0), DSERR_PRIOLEVELNEEDED);
  clip->buffers[0] = clip->buffers[1] = nullptr;
  delete clip;
}

TEST(SoundClip, ChooseBufferTakesTheFirstIdleOneOrADrawWhenAllPlay) {
  MockBuffer a(10), b(10), c(10);
  MockBuffer* list[] = {&a, &b, &c};
  SoundClip* clip = ClipOver(list, 3);
  EXPECT_EQ(clip->ChooseBuffer(), &a);
  a.status = DSBSTATUS_PLAYING;
  EXPECT_EQ(clip->ChooseBuffer(), &b);
  b.status = DSBSTATUS_PLAYING;
  c.status = DSBSTATUS_PLAYING;
  c.statusResult = DSERR_INVALIDCALL;  // counts as not playing
  EXPECT_EQ(clip->ChooseBuffer(), &c);
  c.statusResult = DS_OK;
  SetRandomState(7);
  int draw = NextRandom();
  SetRandomState(7);
  EXPECT_EQ(clip->ChooseBuffer(), list[draw % 3]);
  SetRandomState(1);
  clip->buffers[0] = clip->buffers[1] = clip->buffers[2] = nullptr;
  EXPECT_EQ(clip->ChooseBuffer(), nullptr);
  delete clip;
}

TEST(SoundClip, StopAndResetReachEveryBufferAndJoinTheirResults) {
  MockBuffer a(10), b(10);
  MockBuffer* list[] = {&a, &b};
  SoundClip* clip = ClipOver(list, 2);
  a.positions.clear();
  b.positions.clear();
  EXPECT_EQ(clip->Stop(), S_OK);
  EXPECT_EQ(clip->Reset(), S_OK);
  EXPECT_EQ(a.stops + b.stops, 2);
  EXPECT_EQ(a.positions.size() + b.positions.size(), 2u);
  b.stopResult = DSERR_INVALIDCALL;
  b.positionResult = DSERR_INVALIDPARAM;
  EXPECT_EQ(clip->Stop(), DSERR_INVALIDCALL);
  EXPECT_EQ(clip->Reset(), DSERR_INVALIDPARAM);
  EXPECT_EQ(a.stops, 2);

  IDirectSound3DBuffer* b3 = reinterpret_cast<IDirectSound3DBuffer*>(1);
  EXPECT_EQ(clip->Get3DBuffer(2, &b3), E_INVALIDARG);
  EXPECT_EQ(clip->Get3DBuffer(1, &b3), E_NOINTERFACE);
  EXPECT_EQ(b3, nullptr);
  clip->buffers[0] = clip->buffers[1] = nullptr;
  delete clip;

  // Without buffers.
  int ok = 0;
  SoundClip empty(nullptr, 0, 0, nullptr, &ok);
  delete[] empty.buffers;
  empty.buffers = nullptr;
  EXPECT_EQ(empty.Stop(), CO_E_NOTINITIALIZED);
  EXPECT_EQ(empty.Reset(), CO_E_NOTINITIALIZED);
  EXPECT_EQ(empty.Play(0, 0), CO_E_NOTINITIALIZED);
  EXPECT_EQ(empty.Get3DBuffer(0, &b3), CO_E_NOTINITIALIZED);
}
