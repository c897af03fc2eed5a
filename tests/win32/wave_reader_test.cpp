// The wave file reader over the real multimedia file functions.
#include "win32/wave_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/wave_test_files.h"

namespace {

// Consecutive values make a lost, repeated or shifted byte show in a comparison: Bytes(12, 9) is 9
// to 20. The callers stay well below 256 bytes, so no value comes twice in one string.
std::string Bytes(int n, int from = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(from + i));
  return s;
}

// Collects what is left of the data until a read succeeds with zero bytes. A failing read ends the
// loop too, so an error shows up only as a short result in the caller's comparison.
std::string ReadAll(WaveReader* r) {
  std::string out;
  // An odd size makes reads start and end in the middle of 16-bit samples. 100 bytes arrive as
  // fourteen pieces of 7 and one of 2.
  BYTE piece[7];
  DWORD got = 0;
  while (SUCCEEDED(r->Read(piece, sizeof piece, &got)) && got > 0) out.append(reinterpret_cast<char*>(piece), got);
  return out;
}

}  // namespace

TEST(WaveReader, OpensRiffWaveFilesAndReadsOnlyTheDataChunk) {
  const std::string data = Bytes(100);
  const std::string fmt16 = WaveChunk("fmt ", FormatFixed(1, 1, 22050, 16));
  // The added Le16(0) is cbSize. The 16-byte chunk has no such field, yet GetFormat() must report
  // cbSize 0 for both.
  const std::string fmt18 = WaveChunk("fmt ", FormatFixed(1, 1, 22050, 16) + Le16(0));
  struct Case {
    const char* name;
    std::string file;
  };
  // The LIST body has 11 bytes, so WaveChunk adds a pad byte that the declared size leaves out. A
  // reader that skipped only 11 would look for the next chunk header one byte early.
  const Case cases[] = {
      {"plain", RiffFile("WAVE", fmt16 + WaveChunk("data", data))},
      {"18-byte PCM format chunk", RiffFile("WAVE", fmt18 + WaveChunk("data", data))},
      {"data before fmt", RiffFile("WAVE", WaveChunk("data", data) + fmt16)},
      {"another chunk between", RiffFile("WAVE", fmt16 + WaveChunk("LIST", "INFOabcdefg") + WaveChunk("data", data))},
  };
  for (const Case& c : cases) {
    WaveReader r;
    ASSERT_EQ(r.Open(WriteTestFile("case.wav", c.file).c_str()), S_OK) << c.name;
    ASSERT_NE(r.GetFormat(), nullptr) << c.name;
    EXPECT_EQ(r.GetFormat()->wFormatTag, WAVE_FORMAT_PCM) << c.name;
    EXPECT_EQ(r.GetFormat()->nChannels, 1) << c.name;
    EXPECT_EQ(r.GetFormat()->nSamplesPerSec, 22050u) << c.name;
    EXPECT_EQ(r.GetFormat()->wBitsPerSample, 16) << c.name;
    EXPECT_EQ(r.GetFormat()->cbSize, 0) << c.name;
    EXPECT_EQ(r.GetSize(), 100u) << c.name;
    EXPECT_EQ(ReadAll(&r), data) << c.name;
    // The next pass writes case.wav again under the same path, so the reader has to let go of it
    // first.
    r.Close();
  }
}

TEST(WaveReader, ReadStopsAtTheEndOfTheDataUntilRewound) {
  WaveReader r;
  const std::string data = Bytes(10);
  // The JUNK chunk puts more bytes behind the data, so a read that ran to the end of the file
  // instead of the chunk would return too many.
  std::string file = RiffFile("WAVE", WaveChunk("fmt ", FormatFixed(1, 1, 8000, 8)) + WaveChunk("data", data) +
                                          WaveChunk("JUNK", "trailing"));
  ASSERT_EQ(r.Open(WriteTestFile("short.wav", file).c_str()), S_OK);
  BYTE buf[64];
  // Starts at a value no read here returns, so the checks prove that Read sets it.
  DWORD got = 99;
  EXPECT_EQ(r.Read(buf, 4, &got), S_OK);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(r.Read(buf, sizeof buf, &got), S_OK);  // more than is left
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), data.substr(4));
  // The end of the data is a success with zero bytes, not an error; ReadAll depends on this to
  // stop.
  EXPECT_EQ(r.Read(buf, sizeof buf, &got), S_OK);
  EXPECT_EQ(got, 0u);

  EXPECT_EQ(r.ResetToData(), S_OK);
  EXPECT_EQ(r.Read(buf, sizeof buf, &got), S_OK);
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(r.Read(nullptr, 4, &got), E_INVALIDARG);
  EXPECT_EQ(r.Read(buf, 4, nullptr), E_INVALIDARG);
}

TEST(WaveReader, NonPcmFormatKeepsItsExtraBytes) {
  const std::string extra = Bytes(32, 0x40);
  std::string file = RiffFile(
      "WAVE", WaveChunk("fmt ", FormatFixed(2, 1, 22050, 4) + Le16(32) + extra) + WaveChunk("data", Bytes(20)));
  WaveReader r;
  ASSERT_EQ(r.Open(WriteTestFile("adpcm.wav", file).c_str()), S_OK);
  ASSERT_NE(r.GetFormat(), nullptr);
  EXPECT_EQ(r.GetFormat()->wFormatTag, 2);
  EXPECT_EQ(r.GetFormat()->cbSize, 32);
  // The extra bytes must follow the WAVEFORMATEX directly in the same block of memory.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.GetFormat()) + sizeof(WAVEFORMATEX), 32), extra);
  EXPECT_EQ(r.GetSize(), 20u);
}

TEST(WaveReader, UnusableFilesFailToOpen) {
  const std::string fmt = WaveChunk("fmt ", FormatFixed(1, 1, 22050, 16));
  struct Case {
    const char* name;
    std::string file;
    // 1 where a whole format chunk comes before the fault: GetFormat() then stays non-null
    // although Open failed, so only Open's result tells whether a file is usable.
    int formatKept;
  };
  const Case cases[] = {
      {"not a WAVE form", RiffFile("AVI ", fmt + WaveChunk("data", Bytes(8))), 0},
      {"not RIFF", "RIFX" + RiffFile("WAVE", fmt + WaveChunk("data", Bytes(8))).substr(4), 0},
      {"zero length", "", 0},
      {"no format chunk", RiffFile("WAVE", WaveChunk("data", Bytes(8))), 0},
      {"format chunk below 16 bytes", RiffFile("WAVE", WaveChunk("fmt ", Bytes(14)) + WaveChunk("data", Bytes(8))), 0},
      {"format extra bytes cut off",
       RiffFile("WAVE", WaveChunk("fmt ", FormatFixed(2, 1, 22050, 4) + Le16(32) + Bytes(5))), 0},
      {"no data chunk", RiffFile("WAVE", fmt), 1},
      {"a chunk size past the end",
       RiffFile("WAVE", fmt + WaveChunk("JUNK", Bytes(8), 0x7FFFFF00) + WaveChunk("data", Bytes(8))), 1},
  };
  for (const Case& c : cases) {
    WaveReader r;
    EXPECT_EQ(r.Open(WriteTestFile("bad.wav", c.file).c_str()), E_FAIL) << c.name;
    EXPECT_EQ(r.GetSize(), 0u) << c.name;
    EXPECT_EQ(r.GetFormat() != nullptr, c.formatKept != 0) << c.name;
  }
  WaveReader r;
  EXPECT_EQ(r.Open((TestFolder() + "\\missing.wav").c_str()), E_FAIL);
  EXPECT_EQ(r.Open(nullptr), E_INVALIDARG);
  BYTE buf[4];
  DWORD got;
  EXPECT_EQ(r.Read(buf, 4, &got), CO_E_NOTINITIALIZED);
  EXPECT_EQ(r.ResetToData(), CO_E_NOTINITIALIZED);
}

TEST(WaveReader, TruncatedDataChunkOpensAndTheReadFailsWhereTheFileEnds) {
  // The data chunk declares 4000 bytes but holds 40. Open accepts that and GetSize() repeats the
  // declared number.
  std::string file =
      RiffFile("WAVE", WaveChunk("fmt ", FormatFixed(1, 1, 22050, 8)) + WaveChunk("data", Bytes(40), 4000));
  WaveReader r;
  ASSERT_EQ(r.Open(WriteTestFile("cut.wav", file).c_str()), S_OK);
  EXPECT_EQ(r.GetSize(), 4000u);
  std::vector<BYTE> buf(4000);
  DWORD got = 7;
  EXPECT_EQ(r.Read(buf.data(), 4000, &got), E_FAIL);
  // The 40 bytes that do exist are not reported: a failed read sets the count to 0.
  EXPECT_EQ(got, 0u);
}

TEST(WaveReader, OpeningAgainForgetsTheEarlierFile) {
  WaveReader r;
  ASSERT_EQ(r.Open(WriteTestFile("a.wav", PcmWave(1, 8, Bytes(30))).c_str()), S_OK);
  // There is no Close before this; Open itself must drop a.wav's size and format, even when it
  // then fails.
  EXPECT_EQ(r.Open((TestFolder() + "\\missing.wav").c_str()), E_FAIL);
  EXPECT_EQ(r.GetSize(), 0u);
  EXPECT_EQ(r.GetFormat(), nullptr);
  ASSERT_EQ(r.Open(WriteTestFile("b.wav", PcmWave(2, 16, Bytes(12, 9))).c_str()), S_OK);
  EXPECT_EQ(r.GetFormat()->nChannels, 2);
  EXPECT_EQ(ReadAll(&r), Bytes(12, 9));
  EXPECT_EQ(r.Close(), S_OK);
  // Closing a reader that is already closed succeeds as well.
  EXPECT_EQ(r.Close(), S_OK);
}

TEST(WaveReader, NameThatIsNoFileIsReadFromTheProgramsResources) {
  // Built in from the generated Turbulence1.wav (type "WAVE") and
  // Turbulence2.wav (type "WAV"): 0.45 s of 16-bit samples each.
  for (const char* name : {"SV_TEST_KNOCK", "SV_TEST_KNOCK_WAV"}) {
    WaveReader r;
    ASSERT_EQ(r.Open(name), S_OK) << name;
    EXPECT_NE(r.memoryImage, nullptr) << name;
    ASSERT_NE(r.GetFormat(), nullptr) << name;
    EXPECT_EQ(r.GetFormat()->nChannels, 1) << name;
    // 0.45 s at 22050 Hz is 9922.5, rounded up to 9923 samples of two bytes each.
    EXPECT_EQ(r.GetSize(), 2u * 9923u) << name;
    EXPECT_EQ(ReadAll(&r).size(), 2u * 9923u) << name;
    EXPECT_EQ(r.Close(), S_OK);
    EXPECT_EQ(r.memoryImage, nullptr);
  }
  WaveReader r;
  EXPECT_EQ(r.Open("SV_NO_SUCH_SOUND"), E_FAIL);
}
