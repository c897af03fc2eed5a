// Saving view presets on a real Windows file system (Wine's).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "features/view_presets.h"
#include "support/file_bytes.h"

namespace {

std::string Folder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "sv_presets_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

const char kOld[] = "View.4=0,1.0000,2.0000,3.0000,0.0000,0.0000,0.0000,1.0000\r\n";

void OnePreset() {
  ResetViewPresets();
  *ViewPresetSlot(4) = {0, {5.0, 6.0, 7.0}, {0.0, 0.0, 0.0}, 1.0};
}

TEST(PresetFileWin32, TheNewFileReplacesTheOldOne) {
  std::string root = Folder();
  std::string path = root + "\\views.vpf";
  ASSERT_TRUE(WriteFileBytes(path, kOld));
  OnePreset();
  EXPECT_EQ(1, WriteViewPresetFile(path.c_str()));
  const std::string bytes = ReadFileBytes(path);
  const std::string first = "View.0=0,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000\r\n";
  EXPECT_EQ(bytes.substr(0, first.size()), first);
  EXPECT_NE(bytes.find("\r\nView.4=0,5.0000,6.0000,7.0000,0.0000,0.0000,0.0000,1.0000\r\n"), std::string::npos);
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  DeleteFileA(path.c_str());
  RemoveDirectoryA(root.c_str());
}

TEST(PresetFileWin32, AReadOnlyFileIsLeftAsItWas) {
  std::string root = Folder();
  std::string path = root + "\\views.vpf";
  ASSERT_TRUE(WriteFileBytes(path, kOld));
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  OnePreset();
  EXPECT_EQ(0, WriteViewPresetFile(path.c_str()));
  EXPECT_EQ(kOld, ReadFileBytes(path));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
  RemoveDirectoryA(root.c_str());
}

// The temporary is made anew beside the file, under a name no longer than
// the file's: the user's own files of the names the save might use stay,
// also beside a path of the longest length the dialog gives.
TEST(PresetFileWin32, TheUsersOwnFilesBesideItStay) {
  std::string root = Folder();
  for (size_t length : {size_t{0}, size_t{MAX_PATH - 1}}) {
    SCOPED_TRACE(length);
    std::string path = root + "\\views.vpf";
    if (length > path.size()) path.insert(path.size() - 4, length - path.size(), 'x');
    ASSERT_TRUE(length == 0 || path.size() == length);
    const std::string theirs[] = {path + ".new", path.substr(0, path.size() - 2) + "~0"};
    for (const std::string& p : theirs) WriteFileBytes(p, "mine");
    ASSERT_TRUE(WriteFileBytes(path, kOld));
    OnePreset();
    EXPECT_EQ(1, WriteViewPresetFile(path.c_str()));
    EXPECT_NE(ReadFileBytes(path).find("\r\nView.4=0,5.0000,6.0000,7.0000,0.0000,0.0000,0.0000,1.0000\r\n"),
              std::string::npos);
    // Short paths only: the name with ".new" does not fit beside the long one.
    if (length == 0) {
      EXPECT_EQ("mine", ReadFileBytes(theirs[0]));
    }
    EXPECT_EQ("mine", ReadFileBytes(theirs[1]));
    EXPECT_EQ("<missing>", ReadFileBytes(path.substr(0, path.size() - 2) + "~1"));
    for (const std::string& p : theirs) DeleteFileA(p.c_str());
    DeleteFileA(path.c_str());
  }
  RemoveDirectoryA(root.c_str());
}

}  // namespace
