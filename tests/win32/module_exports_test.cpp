// The built module file's exported records, read without running its start-up.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/wine_path.h"

#include <cstdint>
#include <string>

namespace {

TEST(ModuleExports, ImportTableAndLinkageHoldTheHostsValues) {
  HMODULE module = LoadLibraryExA(WinePath(SV_MODULE_DLL).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(nullptr, module) << SV_MODULE_DLL;
  const uint32_t* importTable = reinterpret_cast<const uint32_t*>(GetProcAddress(module, "ImportTable"));
  const uint32_t* linkage = reinterpret_cast<const uint32_t*>(GetProcAddress(module, "Linkage"));
  ASSERT_NE(nullptr, importTable);
  ASSERT_NE(nullptr, linkage);
  EXPECT_EQ(0x0Fu, importTable[0]);
  EXPECT_EQ(0u, importTable[1]);
  EXPECT_EQ(0u, importTable[2]);
  EXPECT_EQ(0u, importTable[3]);
  EXPECT_EQ(0x13u, linkage[0]);
  EXPECT_NE(0u, linkage[1]);
  EXPECT_NE(0u, linkage[2]);
  EXPECT_EQ(0u, linkage[3]);
  EXPECT_EQ(0u, linkage[4]);
  EXPECT_EQ(0x900u, linkage[5]);
  EXPECT_EQ(0u, linkage[6]);
  // Both entries point into the module's own image.
  uintptr_t base = reinterpret_cast<uintptr_t>(module);
  EXPECT_GT(linkage[1], base);
  EXPECT_GT(linkage[2], base);
  FreeLibrary(module);
}

}  // namespace
