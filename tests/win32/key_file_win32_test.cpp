// The key assignment file on a real Windows file system (Wine's).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/key_file.h"
#include "support/file_bytes.h"

namespace {

std::string Folder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "sv_keyfile_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}



// The table as start-up read it from no file at all.
const KeyBindingTable* NothingRead() {
  static KeyBindingTable table;
  ClearKeyBindingTable(&table);
  return &table;
}

KeyBindingTable* OneBinding() {
  static KeyBindingTable table;
  ClearKeyBindingTable(&table);
  KeyBinding b = {};
  std::snprintf(b.name, sizeof b.name, "ToggleFlyBy");
  b.code = 'F';
  b.modifiers = ModShift;
  AddKeyBinding(&table, b);
  return &table;
}

const char kOld[] = "[Keyboard]\r\n\r\nSetup=F9,CONTROL\r\n\r\n";
const char kNew[] = "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\n\r\n";

TEST(KeyFileWin32, ReplacesTheFileUnderTheRootFolder) {
  std::string root = Folder();
  std::string path = root + "\\Sightvantage2004.cfg";
  ASSERT_TRUE(WriteFileBytes(path, kOld));
  static KeyBindingTable read;
  ClearKeyBindingTable(&read);
  EXPECT_EQ(1, LoadKeyAssignmentFile(root.c_str(), &read));
  ASSERT_EQ(1, read.count);
  EXPECT_EQ(120, read.items[0].code);
  EXPECT_EQ(1, SaveKeyAssignmentFile(root.c_str(), OneBinding(), &read));
  EXPECT_EQ(kNew, ReadFileBytes(path));
  EXPECT_EQ(kOld, ReadFileBytes(root + "\\Sightvantage2004.cfg.bak"));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  DeleteFileA(path.c_str());
  DeleteFileA((root + "\\Sightvantage2004.cfg.bak").c_str());
  RemoveDirectoryA(root.c_str());
}

TEST(KeyFileWin32, ARootWithoutTheFileGetsOne) {
  std::string root = Folder();
  std::string path = root + "\\Sightvantage2004.cfg";
  DeleteFileA(path.c_str());
  static KeyBindingTable read;
  ClearKeyBindingTable(&read);
  EXPECT_EQ(0, LoadKeyAssignmentFile(root.c_str(), &read));
  EXPECT_EQ(0, read.count);
  EXPECT_EQ(1, SaveKeyAssignmentFile(root.c_str(), OneBinding(), &read));
  EXPECT_EQ(kNew, ReadFileBytes(path));
  EXPECT_EQ("<missing>", ReadFileBytes(root + "\\Sightvantage2004.cfg.bak"));
  DeleteFileA(path.c_str());
  RemoveDirectoryA(root.c_str());
}

TEST(KeyFileWin32, AReadOnlyFileIsLeftAsItWas) {
  std::string root = Folder();
  std::string path = root + "\\Sightvantage2004.cfg";
  ASSERT_TRUE(WriteFileBytes(path, kOld));
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(0, SaveKeyAssignmentFile(root.c_str(), OneBinding(), NothingRead()));
  EXPECT_EQ(kOld, ReadFileBytes(path));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  // The backup of a read-only file is not read-only: once the file may be
  // written again, the next save can replace the backup.
  const std::string backup = root + "\\Sightvantage2004.cfg.bak";
  DWORD attributes = GetFileAttributesA(backup.c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
  EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_READONLY);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(1, SaveKeyAssignmentFile(root.c_str(), OneBinding(), NothingRead()));
  EXPECT_EQ(kNew, ReadFileBytes(path));
  EXPECT_EQ(kOld, ReadFileBytes(backup));
  DeleteFileA(backup.c_str());
  DeleteFileA(path.c_str());
  RemoveDirectoryA(root.c_str());
}

TEST(KeyFileWin32, AMissingRootFolderWritesNothing) {
  std::string root = Folder() + "\\not_there";
  EXPECT_EQ(0, SaveKeyAssignmentFile(root.c_str(), OneBinding(), NothingRead()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(root.c_str()));
  static KeyBindingTable read;
  ClearKeyBindingTable(&read);
  EXPECT_EQ(0, LoadKeyAssignmentFile(root.c_str(), &read));
}

TEST(KeyFileWin32, ABackupThatCannotBeReplacedStopsTheWrite) {
  std::string root = Folder();
  std::string path = root + "\\Sightvantage2004.cfg";
  const std::string backup = root + "\\Sightvantage2004.cfg.bak";
  ASSERT_TRUE(WriteFileBytes(path, kOld));
  ASSERT_TRUE(WriteFileBytes(backup, "mine"));
  ASSERT_TRUE(SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(0, SaveKeyAssignmentFile(root.c_str(), OneBinding(), NothingRead()));
  EXPECT_EQ(kOld, ReadFileBytes(path));
  EXPECT_EQ("mine", ReadFileBytes(backup));
  EXPECT_EQ("<missing>", ReadFileBytes(path + ".new"));
  SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(backup.c_str());
  DeleteFileA(path.c_str());
  RemoveDirectoryA(root.c_str());
}

}  // namespace
