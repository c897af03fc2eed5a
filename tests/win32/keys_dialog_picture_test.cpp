// The manual's picture of the Keys dialog shows the default key file the
// installer puts in place, not a test's bindings.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "core/module_state.h"
#include "input/key_bindings.h"
#include "input/key_file.h"
#include "support/wine_path.h"
#include "ui/dialog_ids.h"
#include "win32/dialog_test_support.h"
#include "win32/module_dialogs.h"

namespace {

std::string Cell(HWND list, int row, int column) {
  char text[128] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

}  // namespace

TEST(KeysDialogPicture, ShowsTheDefaultKeyFile) {
  ResetModuleState();
  Module().hostMainWindow = reinterpret_cast<WindowHandle>(TestHostWindow());
  ASSERT_EQ(1, ReadKeyBindings(WinePath(SV_DEFAULT_KEY_FILE).c_str(), kKeyFileSection, ModuleKeyBindings()));
  ASSERT_EQ(50 + 4, ModuleKeyBindings()->count);  // the 50 commands and the added ones
  int rows = -1;
  std::string first;
  int saved = 0;
  DialogRun run = RunDialogScript([] { KeyAssignmentDialog(TestHostWindow()); },
                                  {WaitFor("Sightvantage Key Assignements"), Pause(300), [&](HWND d) {
                                     HWND list = GetDlgItem(d, IDC_LIST);
                                     rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
                                     first = Cell(list, 0, 0) + "|" + Cell(list, 0, 1);
                                     saved = SaveDialogPicture(d, "keys");
                                     ClickButton(d, IDC_KEYS_CLOSE);
                                     return true;
                                   }});
  EXPECT_EQ(0, run.closedByWatchdog);
  EXPECT_EQ(50 + 4, rows);
  EXPECT_EQ("Toggle mouse panning|Middle mouse button", first);
  EXPECT_EQ(1, saved);
}
