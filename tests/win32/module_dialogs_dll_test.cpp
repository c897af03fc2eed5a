// The dialogs of the built module itself: loaded into this test program
// beside a window of the simulator's class, opened through its menu
// commands, and seen in the registry and the key file after unloading.
// These tests share the prefix's registry key and the desktop's key state
// with the end-to-end runs, so they run one at a time with them.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/wine_path.h"
#include "ui/dialog_ids.h"
#include "win32/dialog_test_support.h"

namespace {

const char kKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Sightvantage";

std::string Registry(const char* name) {
  char text[300] = {};
  DWORD size = sizeof text;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
  LONG r = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? text : "(none)";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A root folder with Modules\Sightvantage2004.dll and a key file, a main
// window of class FS98MAIN, and the module loaded.
struct ModuleDllDialogs : ::testing::Test {
  std::string root;
  HWND main = nullptr;
  HMODULE module = nullptr;

  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    root = std::string(temp) + "sv-dll-dialogs-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\Modules").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(WinePath(SV_MODULE_DLL).c_str(), (root + "\\Modules\\Sightvantage2004.dll").c_str(), FALSE));
    std::ofstream(root + "\\Sightvantage2004.cfg") << "[Keyboard]\n\nToggleFlyBy=F,SHIFT\nSetup=F9,CONTROL\n";
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
    main = CreateHostWindow("FS98MAIN");
    ASSERT_NE(nullptr, main);
    module = LoadLibraryA((root + "\\Modules\\Sightvantage2004.dll").c_str());
    ASSERT_NE(nullptr, module);
  }
  void Unload() {
    if (module) FreeLibrary(module);
    module = nullptr;
  }
  void TearDown() override {
    Unload();
    if (main) DestroyWindow(main);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
    DeleteFileA((root + "\\Modules\\Sightvantage2004.dll").c_str());
    DeleteFileA((root + "\\Sightvantage2004.cfg").c_str());
    RemoveDirectoryA((root + "\\Modules").c_str());
    RemoveDirectoryA(root.c_str());
  }
  // Posts the menu command and lets the messages flow (through the module's
  // hooks) until the script is through and its dialogs are closed.
  DialogRun Menu(int command, std::vector<DialogStep> steps) {
    // Done once the last step has run (it closes the last dialog).
    bool done = false;
    DialogStep last = steps.back();
    steps.back() = [&done, last](HWND d) { return done = last(d); };
    return RunDialogScript(
        [&] {
          PostMessageA(main, WM_COMMAND, command, 0);
          DWORD start = GetTickCount();
          while (GetTickCount() - start < 20000 && !(done && !InnermostDialog())) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
              TranslateMessage(&msg);
              DispatchMessageA(&msg);
            }
            Sleep(5);
          }
        },
        steps);
  }
};

TEST_F(ModuleDllDialogs, SetupStoresOnOkOnly) {
  std::string title;
  DialogRun ok = Menu(30722, {[&](HWND d) {
                                char text[64] = {};
                                GetWindowTextA(d, text, sizeof text);
                                title = text;
                                return true;
                              },
                              Type(1007, "3"), Type(1000, "25"), Type(1019, "-4"), Click(IDOK)});
  EXPECT_EQ(0, ok.closedByWatchdog);
  EXPECT_EQ("Sightvantage Setup", title);
  DialogRun cancel = Menu(30722, {Type(1007, "1.5"), Type(1006, "-70"), Click(IDCANCEL)});
  EXPECT_EQ(0, cancel.closedByWatchdog);
  Unload();
  EXPECT_EQ("2.000000", Registry("ViewTurbRate"));
  EXPECT_EQ("25", Registry("FlyByDuration"));
  EXPECT_EQ("0.000000", Registry("SpotTurbRate"));
  EXPECT_EQ("50", Registry("FlyByMinDistance"));
}

TEST_F(ModuleDllDialogs, AboutAndKeysFromTheMenuAndAClearedKeyWrittenAsNone) {
  std::string about, firstRow;
  DialogRun a = Menu(30733, {[&](HWND d) {
                               char text[64] = {};
                               GetWindowTextA(d, text, sizeof text);
                               about = text;
                               ClickButton(d, 1);
                               return true;
                             }});
  EXPECT_EQ(0, a.closedByWatchdog);
  EXPECT_EQ("About Sightvantage...", about);
  DialogRun k = Menu(30734, {[&](HWND d) {
                               if (!IsWindowVisible(d)) return false;
                               HWND list = GetDlgItem(d, IDC_LIST);
                               char text[64] = {};
                               LVITEMA item = {};
                               item.pszText = text;
                               item.cchTextMax = sizeof text;
                               SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
                               firstRow = text;
                               item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
                               SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
                               ClickButton(d, IDC_KEYS_CLEAR);
                               return true;
                             },
                             Click(IDC_KEYS_CLOSE)});
  EXPECT_EQ(0, k.closedByWatchdog);
  EXPECT_EQ("Toggle Fly-by", firstRow);
  Unload();
  EXPECT_EQ("[Keyboard]\n\nToggleFlyBy=NONE\nSetup=F9,CONTROL\n\n", ReadFile(root + "\\Sightvantage2004.cfg"));
}

TEST(ModuleResources, DialogsAndVersionRecordAreInTheFile) {
  std::string path = WinePath(SV_MODULE_DLL);
  HMODULE file = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, file);
  for (int id : {IDD_SETUP, IDD_ABOUT, IDD_KEY_ASSIGNMENTS, IDD_COMMAND_SELECT, IDD_KEY_CAPTURE})
    EXPECT_NE(nullptr, FindResourceA(file, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5))) << id;  // RT_DIALOG
  FreeLibrary(file);

  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_NE(0u, size);
  std::string data(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, &data[0]));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(&data[0], "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(0x00020000u, fixed->dwProductVersionMS);
  EXPECT_EQ(0x00020000u, fixed->dwFileVersionMS);
  EXPECT_EQ(0x00010000u, fixed->dwFileVersionLS);  // 2.0.1.0
  EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
  auto text = [&](const char* name) {
    char* value = nullptr;
    UINT n = 0;
    std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
    return VerQueryValueA(&data[0], query.c_str(), reinterpret_cast<void**>(&value), &n) && value ? std::string(value)
                                                                                                 : std::string();
  };
  EXPECT_EQ("Sightvantage 2004", text("ProductName"));
  EXPECT_EQ("2.0", text("ProductVersion"));
  EXPECT_EQ("2.0.1", text("FileVersion"));
  EXPECT_EQ("Sightvantage2004.dll", text("OriginalFilename"));
}

}  // namespace
