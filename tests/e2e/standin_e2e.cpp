// The stand-in itself: it must play its part whatever the module does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/standin_run.h"

TEST(Standin, HostAddressesAndWindowsAreInPlace) {
  StandinRun run = RunStandin("frames 2 dt 0.1\n");
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(run.Has("hostfix ok")) << run.Dump();
  // The space in the prefix keeps "hostfix ok" from being taken for this line. The whole line is
  // compared, so a moved address, another layout or an added field fails the test.
  EXPECT_EQ(run.First("host "),
            "host module-list=0047D15C head=set view-manager=0047D0B4 layout-address=0047D0BC layout=3 "
            "G3D.DLL=ok GLOBAL.DLL=ok");
  EXPECT_TRUE(run.Has("window main class=FS98MAIN menus=6"));
  EXPECT_TRUE(run.Has("window child class=FS98CHILD"));
  EXPECT_TRUE(run.Has("cbt-hook ok"));
  EXPECT_TRUE(run.Has("acontain loaded"));
}

// The option names a file that RunStandin does not put into Modules, so load has to fail and the
// host has to carry on with its frames and menus.
TEST(Standin, RunsWithoutAModuleFile) {
  StandinRun run = RunStandin(
      "option module-file Modules\\Absent.dll\n"
      "load\n"
      "frames 15 dt 0.1\n"
      "menu-init\n");
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("load failed"), 1) << run.Dump();
  std::vector<FrameLine> frames = Frames(run);
  ASSERT_EQ(frames.size(), 15u);
  for (const FrameLine& f : frames) {
    EXPECT_EQ(f.lookups, 0);
    EXPECT_EQ(f.passed, 1);
  }
  std::vector<MenuSnapshot> menus = Menus(run);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].sizes, "2,2,2,2,2,2");
}

TEST(Standin, UnknownCommandsAreReportedAndSkipped) {
  StandinRun run = RunStandin(
      "frobnicate 3\n"
      "# a comment\n"
      "frames 1 dt 0.1   # trailing comment\n");
  EXPECT_TRUE(run.Ended()) << run.Dump();
  // Line 1 is the registry-clear that every run starts with.
  EXPECT_EQ(run.Count("error line=2 unknown \"frobnicate 3\""), 1) << run.Dump();
  EXPECT_EQ(run.Count("frame 1 "), 1);
  // The record still ends with "end"; besides the error line, only the exit code tells that a
  // command was not understood.
  EXPECT_EQ(run.exitCode, 1u);
}

TEST(Standin, DefaultScenarioRuns) {
  std::string scenario = ReadScenarioFile("default.txt");
  ASSERT_FALSE(scenario.empty());
  StandinRun run = RunStandin(scenario);
  EXPECT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(run.Count("load ok"), 1) << run.Dump();
  EXPECT_EQ(run.Count("unload ok"), 1) << run.Dump();
  // A guarded crash lets the run end normally, so Ended() alone would not notice it.
  EXPECT_EQ(run.Count("crash"), 0) << run.Dump();
}

TEST(Standin, ModalBoxesOfEveryKindAreDismissed) {
  StandinRun run = RunStandin("probe-dialogs\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("messagebox \"probe box\" caption=\"Error\"")) << run.Dump();
  // These are the Windows results: 1 is IDOK from the message box, 2 further down is IDCANCEL from
  // the dialog, and 0 is what the file dialogs give when cancelled.
  EXPECT_TRUE(run.Has("probe messagebox returned=1"));
  EXPECT_TRUE(run.Has("probe open-file returned=0"));
  EXPECT_TRUE(run.Has("probe save-file returned=0"));
  EXPECT_TRUE(run.Has("probe dialog returned=2"));  // cancelled
  EXPECT_EQ(Field(run.First("dialog caption=\"Probe dialog\""), "from"), "standin.exe");
  EXPECT_EQ(run.Count("messagebox "), 1);  // a dialog of labels and buttons is no message box
  // The space keeps "dialog-control" lines out of the count. The three are the two file dialogs
  // and the probe dialog.
  EXPECT_EQ(run.Count("dialog "), 3);

  StandinRun ok = RunStandin("option dialogs ok\noption dialog-controls\nprobe-dialogs\n");
  ASSERT_TRUE(ok.Ended()) << ok.Dump();
  EXPECT_TRUE(ok.Has("probe dialog returned=1")) << ok.Dump();
  EXPECT_TRUE(ok.Has("dialog-control id=1 class=Button checked=0 text=\"OK\"")) << ok.Dump();
}

TEST(Standin, TrafficContainerServesTheScriptedList) {
  StandinRun run = RunStandin(
      "traffic add \"Cessna 172\" 47.51 -122.29 300.5 0 v3ba=2.5 v534=0.5\n"
      "traffic add B747 47.6 -122.4 3000 1 id=77\n"
      "traffic fault null-object\n"
      "traffic fault null-table\n"
      "traffic fault null-entry\n"
      "traffic fault null-result\n"
      "traffic fault null-data\n"
      "record-traffic\n"
      "traffic move B747 1 2 3\n"
      "record-traffic\n"
      "traffic clear\n"
      "record-traffic\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> counts = run.With("traffic-probe count=");
  // Two aircraft and five faults make seven entries. They are recorded before the move, after it
  // and after the clear, so the items number 7 + 7 + 0 = 14.
  ASSERT_EQ(counts.size(), 3u) << run.Dump();
  EXPECT_EQ(counts[0], "traffic-probe count=7");
  EXPECT_EQ(counts[2], "traffic-probe count=0");
  std::vector<std::string> items = run.With("traffic-item ");
  ASSERT_EQ(items.size(), 14u) << run.Dump();
  EXPECT_EQ(items[0],
            "traffic-item j=0 id=1001 excluded=0 lat=47.510000 lon=-122.290000 alt=300.500 v3ba=2.500000 "
            "v534=0.500000 name=\"Cessna 172\"");
  EXPECT_EQ(items[1],
            "traffic-item j=1 id=77 excluded=1 lat=47.600000 lon=-122.400000 alt=3000.000 v3ba=0.000000 "
            "v534=0.000000 name=\"B747\"");
  const char* skipped[] = {"null-object", "null-table", "null-entry", "null-result", "null-data"};
  // The faults take the places after the two aircraft in script order, j=2 to j=6.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Field(items[2 + i], "skipped"), skipped[i]);
  // Index 8 is 7 + 1: entry j=1 of the second record, the B747 after its move to 1 2 3.
  EXPECT_EQ(Field(items[8], "lat"), "1.000000");
  EXPECT_EQ(Field(items[8], "alt"), "3.000");
}

TEST(Standin, CrashesAreRecorded) {
  StandinRun guarded = RunStandin("probe-crash\nframes 1 dt 0.1\n");
  ASSERT_TRUE(guarded.Ended()) << guarded.Dump();
  EXPECT_EQ(Field(guarded.First("crash in=probe-crash"), "code"), "C0000005") << guarded.Dump();
  EXPECT_EQ(guarded.Count("frame 1 "), 1);  // and it goes on

  StandinRun unguarded = RunStandin("probe-crash unguarded\nframes 1 dt 0.1\n");
  // Ended() would be false here, since it wants a last line of exactly "end". finished only says
  // that the process stopped by itself in time.
  EXPECT_TRUE(unguarded.finished);
  EXPECT_EQ(unguarded.exitCode, 3u);
  ASSERT_FALSE(unguarded.lines.empty());
  EXPECT_EQ(unguarded.lines.back(), "end crashed") << unguarded.Dump();
  EXPECT_EQ(unguarded.Count("frame "), 0);
}

TEST(Standin, ViewCommandsChangeTheHostViews) {
  // Without the module the record shows exactly what the host's controls did.
  StandinRun run = RunStandin(
      "option record-tower off\n"
      "frames 1 dt 0.1\n"
      "view rotate 30 10\n"
      "view zoom 2\n"
      "view eye-adjust 0.25 0 -1\n"
      "view step 2\n"
      "frames 1 dt 0.1\n"
      "view show spot\n"
      "view spot heading 90 distance 100 height 10 zoom 1.5\n"
      "frames 1 dt 0.1\n"
      "view show extra cockpit\n"
      "frames 1 dt 0.1\n"
      "view layout 6\n"
      "frames 1 dt 0.1\n"
      "view layout 4\n"
      "view manager off\n"
      "frames 1 dt 0.1\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 6u) << run.Dump();
  EXPECT_EQ(Field(views[0], "name"), "cockpit");
  EXPECT_EQ(Field(views[0], "type"), "2");
  EXPECT_EQ(Field(views[0], "eye"), "-0.5000,1.0000,2.0000");
  EXPECT_EQ(Field(views[0], "heading"), "0.000");
  EXPECT_EQ(Field(views[0], "rot"), "1.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,1.000000");
  EXPECT_EQ(Field(views[1], "heading"), "30.000");
  EXPECT_EQ(Field(views[1], "pitch"), "10.000");
  EXPECT_EQ(Field(views[1], "bank"), "0.000");
  EXPECT_EQ(Field(views[1], "zoom"), "2.0000");
  // The eye-adjust of 0.25 0 -1 is added to the start eye: -0.5 + 0.25 = -0.25 and 2 - 1 = 1.
  EXPECT_EQ(Field(views[1], "eye"), "-0.2500,1.0000,1.0000");
  // The host only stores the step and the heading stays at 30. Turning by it is the engine's work,
  // as the Views tests show.
  EXPECT_EQ(Field(views[1], "step24"), "2");
  EXPECT_EQ(Field(views[2], "name"), "spot");
  EXPECT_EQ(Field(views[2], "type"), "4");
  EXPECT_EQ(Field(views[2], "spot"), "90.000,100.000,10.000,1.5000");
  EXPECT_EQ(Field(views[3], "name"), "cockpit");  // the first window shows no known view
  // Layout 6 gives no view to record, and neither does the next frame, where layout 4 is set but
  // the view manager is off.
  EXPECT_EQ(views[4], "view frame=5 none");
  EXPECT_EQ(views[5], "view frame=6 none");
}

TEST(Standin, TowerFieldsAreDecoded) {
  StandinRun run = RunStandin(
      "tower-raw 2147483648 -5278674 544659455 -1459095834 115\n"
      "record-tower\n"
      "tower-raw 0 0 0 0 -1\n"
      "record-tower\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> towers = run.With("tower ");
  ASSERT_EQ(towers.size(), 2u) << run.Dump();
  // The first raw number is a fraction in units of 1/4294967295, the second the signed whole part.
  // The fraction belongs to the magnitude, so it is subtracted from a negative whole: -5278674 -
  // 0.5 = -5278674.5, which times 90 / 10001700 is about -47.4999955 degrees.
  double lat = (-5278674 - 2147483648.0 / 4294967295.0) / 10001700.0 * 90.0;
  // The same scheme, but 2^31 stands for 180 degrees: -1459095834.127 comes to about -122.3.
  double lon = (-1459095834 - 544659455.0 / 4294967295.0) / 2147483648.0 * 180.0;
  EXPECT_NEAR(std::atof(Field(towers[0], "lat").c_str()), lat, 1e-7);
  EXPECT_NEAR(std::atof(Field(towers[0], "lon").c_str()), lon, 1e-7);
  EXPECT_EQ(Field(towers[0], "alt_m"), "115");
  EXPECT_EQ(Field(towers[0], "raw"), "2147483648,-5278674,544659455,-1459095834,115");
  EXPECT_EQ(Field(towers[1], "alt_m"), "-1");
}

TEST(Standin, AircraftStateCanBeSetAndRamped) {
  StandinRun run = RunStandin(
      "option record-views off\n"
      "option record-tower off\n"
      "var 86 350\n"
      "var-ramp 77 0 10\n"
      "var-ramp 79 -4 4\n"
      "frames 4 dt 0.1\n"
      "var-geo 10 20 1000\n"
      "record-vars\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> ramps = run.With("ramp frame=");
  ASSERT_EQ(ramps.size(), 4u) << run.Dump();
  // A ramp spreads over the frames of the next frames command and has already moved in frame 1: 0
  // + 10 / 4 = 2.5 and -4 + 8 / 4 = -2.
  EXPECT_EQ(ramps[0], "ramp frame=1 77=2.500000 79=-2.000000");
  EXPECT_EQ(ramps[3], "ramp frame=4 77=10.000000 79=4.000000");
  std::string vars = run.First("vars ");
  EXPECT_EQ(Field(vars, "86"), "350.000000");
  EXPECT_EQ(Field(vars, "77"), "10.000000");  // a ramp ends at its target
  EXPECT_EQ(Field(vars, "71"), "1111300.000000");  // metres north, 111130 per degree
  EXPECT_NEAR(std::atof(Field(vars, "72").c_str()), 20.0 / 360.0 * 281474976710656.0, 1.0);  // 2^48 per turn
  EXPECT_NEAR(std::atof(Field(vars, "73").c_str()), 1000.0 / 3.28084, 1e-6);                 // metres
}

// Key and mouse input goes to the child window unless the script says "to main". 70 is the
// virtual-key code of F, the same as its ASCII code.
TEST(Standin, InputReachesTheHostWindows) {
  StandinRun run = RunStandin(
      "key down F\n"
      "key up F to main\n"
      "mouse move 100 50\n"
      "mouse wheel -120\n"
      "mouse rdown 10 20 to main\n"
      "message 65024 2 0\n"  // a joystick button message
      "command 40001 send\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const char* expected[] = {"wndproc child WM_KEYDOWN 70", "wndproc main WM_KEYUP 70",
                            "wndproc child WM_MOUSEMOVE 100,50", "wndproc child WM_MOUSEWHEEL -120",
                            "wndproc main WM_RBUTTONDOWN 10,20", "wndproc child JOYBUTTONDOWN 2",
                            "wndproc main WM_COMMAND 40001"};
  std::vector<std::string> seen = run.With("wndproc ");
  // ASSERT, not EXPECT: the loop below indexes expected by the number of lines seen, and a longer
  // list would read past its end.
  ASSERT_EQ(seen.size(), sizeof expected / sizeof expected[0]) << run.Dump();
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]);
}
