// The real seam under Wine: registry, memory probing and host calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/settings.h"
#include "host/host_records.h"
#include "host/platform.h"
#include "host/window_messages.h"

static_assert(kMsgCommand == WM_COMMAND && kMsgInitMenu == WM_INITMENU, "menu messages");
static_assert(kMsgKeyDown == WM_KEYDOWN && kMsgKeyUp == WM_KEYUP, "key messages");
static_assert(kMsgMouseMove == WM_MOUSEMOVE && kMsgMouseWheel == WM_MOUSEWHEEL, "mouse messages");
static_assert(kMsgLButtonDown == WM_LBUTTONDOWN && kMsgLButtonUp == WM_LBUTTONUP, "left button");
static_assert(kMsgRButtonDown == WM_RBUTTONDOWN && kMsgRButtonUp == WM_RBUTTONUP, "right button");
static_assert(kMsgMButtonDown == WM_MBUTTONDOWN && kMsgMButtonUp == WM_MBUTTONUP, "middle button");
static_assert(kMsgHostFrame == WM_USER + 102, "frame message");

namespace {

// Each test has a key of its own: ctest runs them side by side.
std::string g_testKey;
const char* TestKey() {
  g_testKey = std::string("SOFTWARE\\SightvantageTests\\") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return g_testKey.c_str();
}

void DeleteTestKey() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, TestKey()); }

RegistryRequest Request(const char* name, const char* text = "") {
  RegistryRequest r;
  std::memset(&r, 0, sizeof r);
  r.rootKey = kRegistryLocalMachine;
  std::strcpy(r.keyPath, TestKey());
  std::strcpy(r.valueName, name);
  std::strcpy(r.text, text);
  return r;
}

TEST(Win32Registry, WritesStringValuesAndCreatesTheKey) {
  DeleteTestKey();
  RegistryRequest w = Request("FlyByDuration", "12");
  ASSERT_EQ(1, RegistryWrite(&w));
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, TestKey(), 0, KEY_READ, &key));
  char text[16] = {};
  DWORD type = 0, size = sizeof text;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "FlyByDuration", nullptr, &type, reinterpret_cast<BYTE*>(text), &size));
  RegCloseKey(key);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(3u, size);  // the terminator is stored too
  EXPECT_STREQ("12", text);

  RegistryRequest r = Request("FlyByDuration");
  ASSERT_EQ(1, RegistryRead(&r));
  EXPECT_STREQ("12", r.text);
  DeleteTestKey();
}

TEST(Win32Registry, MissingKeyValueAndOverlongValueFail) {
  DeleteTestKey();
  RegistryRequest r = Request("Nothing");
  EXPECT_EQ(0, RegistryRead(&r));
  RegistryRequest w = Request("Other", "1");
  ASSERT_EQ(1, RegistryWrite(&w));
  EXPECT_EQ(0, RegistryRead(&r));

  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, TestKey(), 0, KEY_ALL_ACCESS, &key));
  std::string fits(255, '5'), tooLong(256, '6');
  RegSetValueExA(key, "Fits", 0, REG_SZ, reinterpret_cast<const BYTE*>(fits.c_str()), 256);
  RegSetValueExA(key, "TooLong", 0, REG_SZ, reinterpret_cast<const BYTE*>(tooLong.c_str()), 257);
  // Stored without its terminator, and of another type: still read as text.
  RegSetValueExA(key, "Bare", 0, REG_BINARY, reinterpret_cast<const BYTE*>("42"), 2);
  RegCloseKey(key);

  RegistryRequest a = Request("Fits");
  EXPECT_EQ(1, RegistryRead(&a));
  EXPECT_EQ(fits, a.text);
  RegistryRequest b = Request("TooLong");
  EXPECT_EQ(0, RegistryRead(&b));
  RegistryRequest c = Request("Bare");
  EXPECT_EQ(1, RegistryRead(&c));
  EXPECT_STREQ("42", c.text);
  DeleteTestKey();
}

TEST(Win32Registry, SettingsRoundTripThroughTheRealRegistry) {
  DeleteTestKey();
  Settings s;
  LoadSettings(&s, TestKey());
  s.ApproachViewX = 0.75;
  s.FlyByActive = 1;
  s.ApproachActive = 1;
  EXPECT_EQ(55, SaveSettings(&s, TestKey()));
  Settings back;
  LoadSettings(&back, TestKey());
  EXPECT_DOUBLE_EQ(0.75, back.ApproachViewX);
  EXPECT_EQ(1, back.ApproachActive);
  EXPECT_EQ(1, back.FlyByActive);
  RegistryRequest r = Request("ApproachViewX");
  ASSERT_EQ(1, RegistryRead(&r));
  EXPECT_STREQ("0.750000", r.text);
  DeleteTestKey();
}

TEST(Win32HostMemory, ProbesAndReadsThisProcess) {
  static uint32_t words[4] = {1, 2, 3, 4};
  HostAddress a = reinterpret_cast<HostAddress>(words);
  EXPECT_EQ(1, HostIsReadable(a, sizeof words));
  EXPECT_EQ(3u, HostReadU32(a + 8));
  uint32_t v = 9;
  EXPECT_EQ(1, HostWrite(a + 4, &v, 4));
  EXPECT_EQ(9u, words[1]);
  EXPECT_EQ(0, HostIsReadable(0, 4));
  EXPECT_EQ(0, HostIsReadable(16, 4));

  void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, HostIsReadable(reinterpret_cast<HostAddress>(page), 20));
  VirtualFree(page, 0, MEM_RELEASE);
}

// Every size from every alignment, copied exactly: no byte more is written,
// and none is read past the end (the source ends where a page that cannot
// be read begins, so an over-read would fault).
TEST(Win32HostMemory, ReadCopiesExactlyTheBytesAskedFor) {
  uint8_t* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(nullptr, pages);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &old));
  for (int i = 0; i < 4096; ++i) pages[i] = static_cast<uint8_t>(i * 7 + 1);
  for (uint32_t size = 0; size <= 80; ++size) {
    for (uint32_t skew = 0; skew < 16; ++skew) {
      const uint8_t* from = pages + 4096 - size - skew;
      uint8_t out[96];
      std::memset(out, 0xEE, sizeof out);
      ASSERT_EQ(1, HostRead(reinterpret_cast<HostAddress>(from), out + 1, size)) << size << " " << skew;
      EXPECT_EQ(0xEE, out[0]) << size << " " << skew;
      EXPECT_EQ(0, std::memcmp(out + 1, from, size)) << size << " " << skew;
      EXPECT_EQ(0xEE, out[1 + size]) << size << " " << skew;
    }
  }
  VirtualFree(pages, 0, MEM_RELEASE);
}

// The region around an address, from its page on: readable pages of like
// protection only, never a page IsBadReadPtr would call unreadable.
TEST(Win32HostMemory, ReadableExtentIsTheRegionOfLikeProtection) {
  uint8_t* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4 * 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(nullptr, pages);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + 2 * 4096, 4096, PAGE_NOACCESS, &old));
  ASSERT_TRUE(VirtualProtect(pages + 3 * 4096, 4096, PAGE_READWRITE | PAGE_GUARD, &old));
  const HostAddress a = reinterpret_cast<HostAddress>(pages);
  uint64_t lo = 0, hi = 0;
  ASSERT_EQ(1, HostReadableExtent(a + 8, &lo, &hi));
  EXPECT_EQ(a, lo);
  EXPECT_EQ(a + 2 * 4096, hi);
  ASSERT_EQ(1, HostReadableExtent(a + 5000, &lo, &hi));  // from the address's page on
  EXPECT_EQ(a + 4096, lo);
  EXPECT_EQ(a + 2 * 4096, hi);
  EXPECT_EQ(0, HostReadableExtent(a + 2 * 4096 + 8, &lo, &hi));  // no access
  EXPECT_EQ(0, HostReadableExtent(a + 3 * 4096 + 8, &lo, &hi));  // a guard page
  EXPECT_EQ(0, HostReadableExtent(0, &lo, &hi));
  VirtualFree(pages, 0, MEM_RELEASE);
}

HostVar* g_lastVar;
void __stdcall LookupEntry(HostVar* var) {
  g_lastVar = var;
  var->value = var->id * 2.5;
}
uint32_t __stdcall TwoArguments(uint32_t self, uint32_t index) { return self * 100 + index; }
uint32_t __stdcall NoArguments() { return 77; }

TEST(Win32HostCalls, StdcallThroughHostFunctionPointers) {
  HostVar var;
  std::memset(&var, 0, sizeof var);
  var.id = 60;
  HostCallLookup(reinterpret_cast<HostAddress>(&LookupEntry), &var);
  EXPECT_EQ(&var, g_lastVar);
  EXPECT_DOUBLE_EQ(150.0, var.value);
  // Repeated callee-cleaned calls leave the stack balanced.
  uint32_t sum = 0;
  for (uint32_t i = 0; i < 1000; ++i) sum += HostCall2(reinterpret_cast<HostAddress>(&TwoArguments), 1, i % 3);
  EXPECT_EQ(100000u + 999u, sum);
  EXPECT_EQ(77u, HostCall0(reinterpret_cast<HostAddress>(&NoArguments)));
}

TEST(Win32HostCalls, ExportsOfLoadedModulesOnly) {
  EXPECT_NE(0u, HostModuleExport("kernel32.dll", "GetTickCount"));
  EXPECT_EQ(0u, HostModuleExport("kernel32.dll", "NoSuchExport"));
  EXPECT_EQ(0u, HostModuleExport("acontain.dll", "Linkage"));
}

}  // namespace
