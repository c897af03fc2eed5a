#include "features/view_presets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "fake/fake_platform.h"
#include "fake/module_session.h"
#include "settings/settings.h"

namespace {

// Per test: ctest runs the tests side by side, natively and under Wine.
std::string TempPath(const char* name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return testing::TempDir() + test->test_suite_name() + "_" + test->name() + "_" + name;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads a preset file with the given text into a table whose slots all
// hold kind 5 at (9, 9, 9), so that untouched slots show.
void ReadPresetText(const std::string& text) {
  for (int i = 0; i < kViewPresetCount; ++i) *ViewPresetSlot(i) = {5, {9.0, 9.0, 9.0}, {9.0, 9.0, 9.0}, 9.0};
  const std::string path = TempPath("sv_read_test.vpf");
  WriteText(path, text);
  EXPECT_EQ(ReadViewPresetFile(path.c_str()), 1);
  std::remove(path.c_str());
}

int Untouched(int slot) { return ViewPresetSlot(slot)->kind == 5 && ViewPresetSlot(slot)->position.x == 9.0; }

#ifdef _WIN32
const char kLineEnd[] = "\r\n";
#else
const char kLineEnd[] = "\n";
#endif

}  // namespace

TEST(ViewPresetFile, FreshTableWritesTenZeroLinesInTextMode) {
  ModuleSession session;
  const std::string path = TempPath("sv_fresh.vpf");
  ASSERT_EQ(WriteViewPresetFile(path.c_str()), 1);
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    expected += "View." + std::to_string(i) + "=0,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000" + kLineEnd;
  }
  EXPECT_EQ(ReadBytes(path), expected);
  std::remove(path.c_str());
}

TEST(ViewPresetFile, WrittenFileReadsBackToTheSameSlots) {
  ModuleSession session;
  for (int i = 0; i < kViewPresetCount; ++i)
    *ViewPresetSlot(i) = {i % 2, {i + 0.25, -1.5, 2.125}, {-10.0, 180.5, i * 1.0}, 1.0 + i};
  const std::string path = TempPath("sv_round.vpf");
  ASSERT_EQ(WriteViewPresetFile(path.c_str()), 1);
  const std::string first = ReadBytes(path);
  ResetViewPresets();
  ASSERT_EQ(ReadViewPresetFile(path.c_str()), 1);
  for (int i = 0; i < kViewPresetCount; ++i) {
    EXPECT_EQ(ViewPresetSlot(i)->kind, i % 2);
    EXPECT_EQ(ViewPresetSlot(i)->position.x, i + 0.25);
    EXPECT_EQ(ViewPresetSlot(i)->direction.y, 180.5);
    EXPECT_EQ(ViewPresetSlot(i)->zoom, 1.0 + i);
  }
  ASSERT_EQ(WriteViewPresetFile(path.c_str()), 1);
  EXPECT_EQ(ReadBytes(path), first);
  std::remove(path.c_str());
}

TEST(ViewPresetFile, ReaderRules) {
  struct Case {
    const char* name;
    std::string text;
    int slot;  // checked slot, -1: none
    int kind;
    double x, y, z, pitch, heading, bank, zoom;
    int untouchedSlot;  // a slot that must keep its value, -1: none
  };
  const std::string longValue = "1." + std::string(200, '1');
  const Case cases[] = {
      {"spaces after the commas are skipped", "View.3=0, 1.5,2,3,0,0,0,1\n", 3, 0, 1.5, 2, 3, 0, 0, 0, 1, 2},
      {"a later line for the same slot wins", "View.1=0,1,1,1,0,0,0,1\nView.1=1,2,2,2,0,0,0,2\n", 1, 1, 2, 2, 2, 0, 0, 0,
       2, 0},
      {"other lines are ignored", "[Views]\nview.2=0,1,1,1,0,0,0,1\nView.4=0,4,5,6,7,8,9,10\n", 4, 0, 4, 5, 6, 7, 8, 9,
       10, 2},
      {"slot 12 ends the reading", "View.1=0,1,1,1,0,0,0,1\nView.12=0,1,1,1,0,0,0,1\nView.2=0,2,2,2,0,0,0,1\n", 1, 0, 1,
       1, 1, 0, 0, 0, 1, 2},
      {"a negative slot ends the reading", "View.-1=0,1,1,1,0,0,0,1\nView.2=0,2,2,2,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0,
       0, 2},
      {"a last line without a line end is not used", "View.1=0,1,1,1,0,0,0,1\nView.2=0,2,2,2,0,0,0,1", 1, 0, 1, 1, 1,
       0, 0, 0, 1, 2},
      {"fewer than eight values: the slot keeps its view", "View.2=0,1,2,3\nView.3=0,3,3,3,0,0,0,1\n", 3, 0, 3, 3, 3, 0,
       0, 0, 1, 2},
      {"no values at all", "View.2\nView.3=\nView.4=0,4,4,4,0,0,0,1\n", 4, 0, 4, 4, 4, 0, 0, 0, 1, 2},
      {"an empty last value reads as 0", "View.2=2,1,2,3,4,5,6,\n", 2, 2, 1, 2, 3, 4, 5, 6, 0, 1},
      {"values beyond eight are ignored", "View.2=1,1,2,3,4,5,6,7,8,9\n", 2, 1, 1, 2, 3, 4, 5, 6, 7, 1},
      {"a value text is cut at 127 characters", "View.2=0," + longValue + ",2,3,0,0,0,1\n", 2, 0,
       std::atof(longValue.substr(0, 127).c_str()), 2, 3, 0, 0, 0, 1, 1},
      {"a value of nan or inf: the line is not used", "View.2=0,nan,1,1,0,0,0,1\nView.3=0,1,inf,1,0,0,0,1\n", -1, 0,
       0, 0, 0, 0, 0, 0, 0, 2},
      {"windows line ends", "View.2=0,1,2,3,4,5,6,7\r\n", 2, 0, 1, 2, 3, 4, 5, 6, 7, 1},
      // Values the module could never have stored stay out of the view.
      {"a cockpit zoom of 0", "View.2=0,1,2,3,0,0,0,0\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a negative cockpit zoom", "View.2=0,1,2,3,0,0,0,-5\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      // The host's zoom field takes truncate(zoom x 64): 1/64 is the least that shows.
      {"a cockpit zoom of 0.01", "View.2=0,1,2,3,0,0,0,0.01\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a cockpit zoom just below 1/64", "View.2=0,1,2,3,0,0,0,0.0156\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a cockpit zoom of 1/64", "View.2=0,1,2,3,0,0,0,0.015625\n", 2, 0, 1, 2, 3, 0, 0, 0, 0.015625, 1},
      {"a cockpit zoom above 512", "View.2=0,1,2,3,0,0,0,512.0001\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a cockpit zoom of 1e300", "View.2=0,1,2,3,0,0,0,1e300\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a cockpit zoom of 512 and an eye at 256", "View.2=0,256,-256,1,0,0,0,512\n", 2, 0, 256, -256, 1, 0, 0, 0,
       512, 1},
      {"a cockpit eye beyond 256", "View.2=0,1,256.5,3,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a cockpit eye of 1e300", "View.2=0,1,2,-1e300,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker zoom of 1e-300", "View.2=1,47,-122,100,0,0,0,1e-300\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker zoom above 16", "View.2=1,47,-122,100,0,0,0,16.5\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker at the limits", "View.2=1,-90,180,100000,0,0,0,0.25\n", 2, 1, -90, 180, 100000, 0, 0, 0, 0.25, 1},
      {"a walker at 1000 m below", "View.2=1,90,-180,-1000,0,0,0,16\n", 2, 1, 90, -180, -1000, 0, 0, 0, 16, 1},
      {"a walker at latitude 95", "View.2=1,95,0,100,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker at longitude 200", "View.2=1,45,200,100,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker at longitude -200", "View.2=1,45,-200,100,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker 1e9 m up", "View.2=1,45,10,1e9,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a walker below -1000 m", "View.2=1,45,10,-1000.5,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"an empty slot written with zeros reads back empty", "View.2=0,0,0,0,0,0,0,0\n", 2, 0, 0, 0, 0, 0, 0, 0, 0,
       1},
      {"an empty walker slot too", "View.2=1,0,0,0,0,0,0,0\n", 2, 1, 0, 0, 0, 0, 0, 0, 0, 1},
      {"other kinds are never recalled and keep any values", "View.2=7,1e9,2,3,0,0,0,-1\n", 2, 7, 1e9, 2, 3, 0, 0,
       0, -1, 1},
      // The saturated slot number is beyond the table, never a wrapped 0.
      {"slot 4294967296 ends the reading", "View.4294967296=0,1,1,1,0,0,0,1\nView.2=0,2,2,2,0,0,0,1\n", -1, 0, 0,
       0, 0, 0, 0, 0, 0, 0},
      {"slot 4294967298 too", "View.4294967298=0,1,1,1,0,0,0,1\nView.0=0,2,2,2,0,0,0,1\n", -1, 0, 0, 0, 0, 0, 0,
       0, 0, 2},
      {"a cockpit eye moved only forward is kept", "View.2=0,0,0,0.5,0,0,0,1\n", 2, 0, 0, 0, 0.5, 0, 0, 0, 1, 1},
      {"slot 10 ends the reading", "View.1=0,1,1,1,0,0,0,1\nView.10=0,1,1,1,0,0,0,1\nView.2=0,2,2,2,0,0,0,1\n", 1, 0, 1,
       1, 1, 0, 0, 0, 1, 2},
      // The direction has no bounds of its own: only the finite check keeps inf out.
      {"a heading of inf: the line is not used", "View.3=0,1,1,1,0,inf,0,1\n", -1, 0, 0, 0, 0, 0, 0, 0, 0, 3},
      {"a kind above the integer range saturates", "View.2=99999999999,1,2,3,0,0,0,1\n", 2, INT_MAX, 1, 2, 3, 0, 0, 0,
       1, 1},
      {"a kind below it too", "View.2=-99999999999,1,2,3,0,0,0,1\n", 2, INT_MIN, 1, 2, 3, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleSession session;
    ReadPresetText(c.text);
    if (c.slot >= 0) {
      const ViewPreset& v = *ViewPresetSlot(c.slot);
      EXPECT_EQ(v.kind, c.kind);
      EXPECT_DOUBLE_EQ(v.position.x, c.x);
      EXPECT_EQ(v.position.y, c.y);
      EXPECT_EQ(v.position.z, c.z);
      EXPECT_EQ(v.direction.x, c.pitch);
      EXPECT_EQ(v.direction.y, c.heading);
      EXPECT_EQ(v.direction.z, c.bank);
      EXPECT_EQ(v.zoom, c.zoom);
    }
    if (c.untouchedSlot >= 0) {
      EXPECT_TRUE(Untouched(c.untouchedSlot));
    }
    EXPECT_TRUE(Untouched(9));
  }
}

TEST(ViewPresetFile, LongLinesAreReadInPiecesOf1023) {
  ModuleSession session;
  // The rest of a long line does not start with "View." and is ignored.
  ReadPresetText("View.2=0,1,2,3,4,5,6,7" + std::string(1100, ' ') + "\nView.3=0,3,3,3,0,0,0,1\n");
  EXPECT_EQ(ViewPresetSlot(2)->zoom, 7.0);
  EXPECT_EQ(ViewPresetSlot(3)->position.x, 3.0);
}

TEST(ViewPresetFile, MissingOrUnwritableFilesChangeNothing) {
  ModuleSession session;
  *ViewPresetSlot(4) = {0, {1.0, 2.0, 3.0}, {0.0, 0.0, 0.0}, 1.0};
  EXPECT_EQ(ReadViewPresetFile(TempPath("sv_no_such_file.vpf").c_str()), 0);
  EXPECT_EQ(ViewPresetSlot(4)->position.y, 2.0);
  EXPECT_EQ(WriteViewPresetFile(TempPath("sv_no_such_folder/x/views.vpf").c_str()), 0);
}

// The first temporary the save tries beside path: the name's last two
// characters replaced.
std::string FirstTemporary(const std::string& path) { return path.substr(0, path.size() - 2) + "~0"; }

bool Missing(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f == nullptr;
}

TEST(ViewPresetFile, TheOldFileGivesWayOnlyToACompleteNewOne) {
  struct Case {
    const char* name;
    size_t pathLength;  // 0: a short path
    int replaceFails;
    int result;
    int replaced;
  };
  const Case cases[] = {
      {"the new file takes the old one's place", 0, 0, 1, 1},
      {"a failed swap keeps the old file whole", 0, 1, 0, 0},
      // Up to the longest path the dialog gives: the temporary still fits,
      // so the file is never written in place.
      {"256 characters, swapped", 256, 0, 1, 1},
      {"256 characters, a failed swap", 256, 1, 0, 0},
      {"257 characters, a failed swap", 257, 1, 0, 0},
      {"258 characters, a failed swap", 258, 1, 0, 0},
      {"259 characters, a failed swap", kPresetDirSize - 1, 1, 0, 0},
      {"259 characters, swapped", kPresetDirSize - 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleSession session;
    std::string path = TempPath("sv_swap.vpf");
    if (c.pathLength > path.size()) path.insert(path.size() - 4, c.pathLength - path.size(), 'x');
    ASSERT_TRUE(c.pathLength == 0 || path.size() == c.pathLength);
    const std::string old = "View.4=0,1,2,3,0,0,0,1\n";
    WriteText(path, old);
    FakeSetReplaceFileFails(c.replaceFails);
    *ViewPresetSlot(4) = {0, {5.0, 6.0, 7.0}, {0.0, 0.0, 0.0}, 1.0};

    EXPECT_EQ(WriteViewPresetFile(path.c_str()), c.result);
    const std::string bytes = ReadBytes(path);
    if (c.replaced) {
      EXPECT_EQ(bytes.substr(0, 6), "View.0");
      EXPECT_NE(bytes.find("View.4=0,5.0000,6.0000,7.0000,"), std::string::npos);
    } else {
      EXPECT_EQ(bytes, old);
    }
    // Nothing is left beside it.
    EXPECT_TRUE(Missing(FirstTemporary(path)));
    EXPECT_TRUE(Missing(path + ".new"));
    std::remove(path.c_str());
  }
}

TEST(ViewPresetFile, TheTemporaryIsNeverAFileThatExists) {
  ModuleSession session;
  *ViewPresetSlot(4) = {0, {5.0, 6.0, 7.0}, {0.0, 0.0, 0.0}, 1.0};
  const std::string path = TempPath("sv_own.vpf");
  const std::string old = "View.4=0,1,2,3,0,0,0,1\n";
  // The user's own files beside it, among them the first temporary name.
  const std::string theirs[] = {path + ".new", FirstTemporary(path)};
  for (const std::string& p : theirs) WriteText(p, "mine");
  WriteText(path, old);
  EXPECT_EQ(WriteViewPresetFile(path.c_str()), 1);
  EXPECT_NE(ReadBytes(path).find("View.4=0,5.0000,6.0000,7.0000,"), std::string::npos);
  for (const std::string& p : theirs) EXPECT_EQ(ReadBytes(p), "mine") << p;
  EXPECT_TRUE(Missing(path.substr(0, path.size() - 2) + "~1"));
  for (const std::string& p : theirs) std::remove(p.c_str());
  std::remove(path.c_str());
}

TEST(ViewPresetFile, WithNoTemporaryToMakeNothingIsWritten) {
  ModuleSession session;
  *ViewPresetSlot(4) = {0, {5.0, 6.0, 7.0}, {0.0, 0.0, 0.0}, 1.0};
  const std::string old = "View.4=0,1,2,3,0,0,0,1\n";
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> taken;
  };
  const std::string two = TempPath("sv_taken.vpf");
  std::vector<std::string> all;
  for (const char* d = "0123456789abcdefghijklmnopqrstuvwxyz"; *d; ++d)
    all.push_back(two.substr(0, two.size() - 2) + "~" + *d);
  // A one-character name has the one temporary "~"; here a folder of the
  // test's own stands for it (the same folder on both file systems).
  const std::string folder = TempPath("sv_one");
#ifdef _WIN32
  std::system(("mkdir \"" + folder + "\"").c_str());
#else
  std::system(("mkdir '" + folder + "'").c_str());
#endif
  const Case cases[] = {
      {"every temporary name taken", two, all},
      {"a one-character name whose temporary is taken", folder + "/a", {folder + "/~"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& p : c.taken) WriteText(p, "mine");
    WriteText(c.path, old);
    EXPECT_EQ(WriteViewPresetFile(c.path.c_str()), 0);
    EXPECT_EQ(ReadBytes(c.path), old);
    for (const std::string& p : c.taken) EXPECT_EQ(ReadBytes(p), "mine") << p;
    for (const std::string& p : c.taken) std::remove(p.c_str());
    std::remove(c.path.c_str());
  }
#ifdef _WIN32
  std::system(("rmdir \"" + folder + "\"").c_str());
#else
  std::system(("rmdir '" + folder + "'").c_str());
#endif
}

TEST(ViewPresets, SlotDigitAfterTheCommandName) {
  struct Case {
    const char* text;
    int position;
    int slot;
  };
  const Case cases[] = {
      {"SetCockpitView3", 14, 3}, {"SetCockpitViewA", 14, 9}, {"SetCockpitView", 14, 0},
      {"SetCockpitView/", 14, 0}, {"CockpitView7", 11, 7},    {"CockpitView", 11, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetSlotFromText(c.text, c.position), c.slot) << c.text;
}

TEST(ViewPresets, StoreTakesTheCockpitTargetsOrTheWalker) {
  ModuleSession session;
  Settings& s = Module().settings;
  ViewEngine& e = Module().engine;
  e.cockpit.eyeTarget = {1.0, 2.0, 3.0};
  e.cockpit.lookTarget = {4.0, 5.0, 6.0};
  e.cockpit.zoomTarget = 1.5;
  e.walker.walkerPosition = {47.5, -122.3, 100.0};
  e.walker.walkerBody = {0.0, 90.0, 0.0};
  e.walker.walkerZoom = 2.0;

  EXPECT_EQ(StoreViewPreset(Module().features, 1), 0);  // internal view functions off
  EXPECT_EQ(ViewPresetSlot(1)->position.x, 0.0);

  s.InternalViewActive = 1;
  EXPECT_EQ(StoreViewPreset(Module().features, 1), 1);
  EXPECT_EQ(ViewPresetSlot(1)->kind, 0);
  EXPECT_EQ(ViewPresetSlot(1)->position.z, 3.0);
  EXPECT_EQ(ViewPresetSlot(1)->direction.y, 5.0);
  EXPECT_EQ(ViewPresetSlot(1)->zoom, 1.5);

  s.ExternalPilotView = 1;
  EXPECT_EQ(StoreViewPreset(Module().features, 2), 1);
  EXPECT_EQ(ViewPresetSlot(2)->kind, 1);
  EXPECT_EQ(ViewPresetSlot(2)->position.y, -122.3);
  EXPECT_EQ(ViewPresetSlot(2)->direction.y, 90.0);
  EXPECT_EQ(ViewPresetSlot(2)->zoom, 2.0);
}

TEST(ViewPresets, RecallOfACockpitViewJumpsOrStartsATransition) {
  for (int smooth = 0; smooth < 2; ++smooth) {
    SCOPED_TRACE(smooth ? "smooth" : "jump");
    ModuleSession session;
    Settings& s = Module().settings;
    ViewEngine& e = Module().engine;
    s.InternalViewActive = 1;
    s.ExternalPilotView = 1;
    s.SmoothView = smooth;
    *ViewPresetSlot(6) = {0, {1.0, 2.0, 3.0}, {10.0, 20.0, 0.0}, 2.0};
    EXPECT_EQ(RecallViewPreset(Module().features, 6), 1);
    EXPECT_EQ(s.ExternalPilotView, 0);
    EXPECT_EQ(e.cockpit.eyeTarget.y, 2.0);
    EXPECT_EQ(e.cockpit.lookTarget.y, 20.0);
    EXPECT_EQ(e.cockpit.zoomTarget, 2.0);
    if (smooth) {
      // The transition covers the distance from where the view is.
      EXPECT_EQ(e.cockpit.eye.y, 0.0);
      EXPECT_EQ(e.cockpit.eyeRate.y, 2.0);
      EXPECT_EQ(e.cockpit.zoomRate, 2.0);
    } else {
      EXPECT_EQ(e.cockpit.eye.y, 2.0);
      EXPECT_EQ(e.cockpit.look.y, 20.0);
      EXPECT_EQ(e.cockpit.zoom, 2.0);
    }
  }
}

TEST(ViewPresets, RecallOfAWalkerViewStartsTheWalkingPilotThere) {
  ModuleSession session;
  Settings& s = Module().settings;
  ViewEngine& e = Module().engine;
  s.InternalViewActive = 1;
  *ViewPresetSlot(0) = {1, {47.5, -122.3, 100.0}, {0.0, 270.0, 0.0}, 1.25};
  EXPECT_EQ(RecallViewPreset(Module().features, 0), 1);
  EXPECT_EQ(s.ExternalPilotView, 1);
  EXPECT_EQ(e.walker.keepWalkerPosition, 1);
  EXPECT_EQ(e.walker.walkerPosition.x, 47.5);
  EXPECT_EQ(e.walker.walkerBody.y, 270.0);
  EXPECT_EQ(e.walker.walkerZoom, 1.25);
}

// A slot is empty only with all three position values 0.
TEST(ViewPresets, AnEyeMovedOnOneAxisOnlyIsRecalled) {
  const Vec3 eyes[] = {{0.5, 0.0, 0.0}, {0.0, 0.5, 0.0}, {0.0, 0.0, 0.5}};
  for (const Vec3& eye : eyes) {
    SCOPED_TRACE(testing::Message() << eye.x << "," << eye.y << "," << eye.z);
    ModuleSession session;
    Module().settings.InternalViewActive = 1;
    *ViewPresetSlot(4) = {0, eye, {10.0, 20.0, 0.0}, 2.0};
    EXPECT_EQ(RecallViewPreset(Module().features, 4), 1);
    EXPECT_EQ(Module().engine.cockpit.eyeTarget.x, eye.x);
    EXPECT_EQ(Module().engine.cockpit.eyeTarget.y, eye.y);
    EXPECT_EQ(Module().engine.cockpit.eyeTarget.z, eye.z);
    EXPECT_EQ(Module().engine.cockpit.lookTarget.y, 20.0);
  }
}

TEST(ViewPresets, RecallChangesNothingForEmptySlotsOtherKindsOrWhenOff) {
  struct Case {
    const char* name;
    int internal;
    ViewPreset slot;
    int result;
  };
  const Case cases[] = {
      {"an empty slot still counts as handled", 1, {0, {0.0, 0.0, 0.0}, {10.0, 10.0, 0.0}, 3.0}, 1},
      {"kind 2 is never recalled", 1, {2, {1.0, 1.0, 1.0}, {10.0, 10.0, 0.0}, 3.0}, 1},
      {"internal view functions off", 0, {0, {1.0, 1.0, 1.0}, {10.0, 10.0, 0.0}, 3.0}, 0},
  };
  for (const Case& c : cases) {
    ModuleSession session;
    Module().settings.InternalViewActive = c.internal;
    *ViewPresetSlot(5) = c.slot;
    EXPECT_EQ(RecallViewPreset(Module().features, 5), c.result) << c.name;
    EXPECT_EQ(Module().engine.cockpit.lookTarget.y, 0.0) << c.name;
    EXPECT_EQ(Module().engine.cockpit.zoomTarget, 0.0) << c.name;
    EXPECT_EQ(Module().settings.ExternalPilotView, 0) << c.name;
  }
}

TEST(ViewPresetDialogs, OpenInTheRootFolderThenInTheFolderLastChosen) {
  ModuleSession session;
  std::snprintf(Module().hostRootDir, sizeof Module().hostRootDir, "%s", "C:\\FS9");
  Module().hostMainWindow = 77;
  *ViewPresetSlot(3) = {0, {1.0, 2.0, 3.0}, {0.0, 0.0, 0.0}, 1.0};

  // Cancelled: nothing chosen, nothing changes.
  EXPECT_EQ(LoadViewPresetsWithDialog(Module().features), 0);
  EXPECT_EQ(SaveViewPresetsWithDialog(Module().features), 0);
  // Chosen but unreadable: the folder is taken, the slots stay.
  FakeSetPresetFileAnswer("C:\\Flights\\Views\\mine.vpf");
  EXPECT_EQ(LoadViewPresetsWithDialog(Module().features), 1);
  EXPECT_EQ(ViewPresetSlot(3)->position.y, 2.0);
  EXPECT_STREQ(PresetDir(Module().features), "C:\\Flights\\Views");
  EXPECT_EQ(SaveViewPresetsWithDialog(Module().features), 1);
  // A second, shorter folder replaces the first one whole.
  FakeSetPresetFileAnswer("C:\\A\\b.vpf");
  EXPECT_EQ(LoadViewPresetsWithDialog(Module().features), 1);
  EXPECT_STREQ(PresetDir(Module().features), "C:\\A");

  const std::vector<std::string> expected = {"open 77 C:\\FS9", "save 77 C:\\FS9", "open 77 C:\\FS9",
                                             "save 77 C:\\Flights\\Views", "open 77 C:\\Flights\\Views"};
  EXPECT_EQ(FakeDialogLog(), expected);
  std::remove("C:\\Flights\\Views\\mine.vpf");
}

TEST(ViewPresetDialogs, SavedFileLoadsBackThroughTheDialogs) {
  ModuleSession session;
  const std::string path = TempPath("sv_dialog.vpf");
  FakeSetPresetFileAnswer(path.c_str());
  *ViewPresetSlot(8) = {1, {47.5, -122.25, 30.0}, {0.0, 45.0, 0.0}, 1.0};
  ASSERT_EQ(SaveViewPresetsWithDialog(Module().features), 1);
  ResetViewPresets();
  ASSERT_EQ(LoadViewPresetsWithDialog(Module().features), 1);
  EXPECT_EQ(ViewPresetSlot(8)->kind, 1);
  EXPECT_EQ(ViewPresetSlot(8)->position.y, -122.25);
  EXPECT_EQ(ViewPresetSlot(8)->direction.y, 45.0);
  std::remove(path.c_str());
}
