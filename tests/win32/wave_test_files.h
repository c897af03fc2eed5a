// Wave files that a test writes for itself, byte by byte, in a folder of
// its own (ctest runs the tests side by side).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string Le32(uint32_t v) {
  return Le16(static_cast<uint16_t>(v & 0xFFFF)) + Le16(static_cast<uint16_t>(v >> 16));
}

// A chunk with its real size, or a declared one that differs from the body.
inline std::string WaveChunk(const char* id, const std::string& body, int64_t declared = -1) {
  uint32_t size = declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared);
  std::string c = std::string(id, 4) + Le32(size) + body;
  if (body.size() % 2) c.push_back(0);  // chunks are padded to even sizes
  return c;
}

inline std::string RiffFile(const char* form, const std::string& chunks) {
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + std::string(form, 4) + chunks;
}

// The 16 bytes every format chunk starts with.
inline std::string FormatFixed(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  uint16_t align = static_cast<uint16_t>(bits / 8 * channels);
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

inline std::string PcmWave(uint16_t channels, uint16_t bits, const std::string& samples) {
  return RiffFile("WAVE", WaveChunk("fmt ", FormatFixed(1, channels, 22050, bits)) + WaveChunk("data", samples));
}

// A fresh folder below the temporary folder, named after the test.
inline std::string TestFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = std::string(temp) + "sv_" + info->test_suite_name() + "_" + info->name();
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

inline std::string WriteTestFile(const std::string& name, const std::string& bytes) {
  std::string path = TestFolder() + "\\" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}
