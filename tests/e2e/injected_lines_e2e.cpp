// The situations a pilot's machine plays that the stand-in injects through
// the module's imports: a controller plugged back, a key that can be read
// but not written, refused replaces and locked files, an end inside a save,
// every restore try of a lost sound device, and dialogs with frames in them.
// Each test shows what the line caused in the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "e2e/standin_run.h"
#include "support/file_bytes.h"
#include "support/wine_path.h"

namespace {

// Index of the first line at or after from that starts with prefix, or -1.
int Find(const StandinRun& run, const std::string& prefix, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < run.lines.size(); ++i)
    if (run.lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return -1;
}

// Lines starting with prefix between the lines at from and to.
int CountBetween(const StandinRun& run, const std::string& prefix, int from, int to) {
  int n = 0;
  for (int i = from; i >= 0 && i < to && i < static_cast<int>(run.lines.size()); ++i)
    if (run.lines[i].compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

const char kQuiet[] = "option record-views off\noption record-tower off\n";

}  // namespace

// Unplugged and plugged back, the same joystick is acquired again and its
// buttons are read as before: a bound button toggles the fly-by once more.
TEST(InjectedLines, AJoystickPluggedBackIsAcquiredAndReadAgain) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                                  "registry-set FlyByActive 0\n"
                                  "joystick add Stick 8\n"
                                  "load\n"
                                  "frames 25 dt 0.1\n"
                                  "joystick remove 1\n"
                                  "frames 3 dt 0.1\n"
                                  "joystick replug 1\n"
                                  "frames 3 dt 0.1\n"
                                  "joystick press 1 3\n"
                                  "frames 2 dt 0.1\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nToggleFlyBy=JOYSTICK_1_BUTTON_3\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const int lost = Find(run, "joystick 1 lost");
  const int refused = Find(run, "joystick 1 acquire refused unplugged");
  const int replugged = Find(run, "joystick 1 replugged");
  const int again = Find(run, "joystick 1 acquired again");
  ASSERT_GT(lost, 0) << run.Dump();
  EXPECT_GT(refused, lost) << run.Dump();
  EXPECT_GT(replugged, refused) << run.Dump();
  EXPECT_GT(again, replugged) << run.Dump();
  EXPECT_EQ(1, run.Count("joystick 1 acquired again")) << run.Dump();
  EXPECT_EQ("1", Registry(run)["FlyByActive"]) << run.Dump();

  // Only an unplugged joystick can be plugged back.
  StandinRun bad = RunStandin("joystick add Stick 8\njoystick replug 1\nnote not reached\n");
  EXPECT_EQ(4u, bad.exitCode) << bad.Dump();
  EXPECT_TRUE(bad.Has("error line=3 usage: joystick replug N")) << bad.Dump();
}

// A key that can be read but not written: every open of the module that
// asks for write rights is refused from its start-up on, an open for
// reading works, and the key keeps what it held.
TEST(InjectedLines, AReadOnlyKeyRefusesEveryOpenForWritingAndServesReads) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                              "option registry-read-only\n"
                              "registry-set FlyByDuration 7\n"
                              "load\n"
                              "command FlyBy post\n"  // a setting the unload would write
                              "frames 2\n"
                              "unload\n",
                              {{"Sightvantage2004.log", ""}});  // the module's log opens the key for reading
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("redirect advapi32.dll!RegOpenKeyExA at-load")) << run.Dump();
  EXPECT_TRUE(run.Has("redirect advapi32.dll!RegCreateKeyExA at-load")) << run.Dump();
  const std::string key = "\"SOFTWARE\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\9.0\\\\Sightvantage\"";
  const int loaded = Find(run, "load ok");
  const int firstDenied = Find(run, "registry-read-only RegOpenKeyExA " + key + " access=0xF003F denied");
  ASSERT_GE(firstDenied, 0) << run.Dump();
  EXPECT_LT(firstDenied, loaded) << "refused inside DllMain already\n" << run.Dump();
  EXPECT_GT(run.Count("registry-read-only RegCreateKeyExA " + key + " access=0xF003F denied"), 0) << run.Dump();
  EXPECT_GT(run.Count("registry-read-only RegOpenKeyExA " + key + " access=0x20019 ok"), 0) << run.Dump();
  for (const std::string& l : run.With("registry-read-only "))
    EXPECT_TRUE(l.find("access=0xF003F ok") == std::string::npos) << l;
  EXPECT_TRUE(run.Has("registry-key present values=1")) << run.Dump();
  EXPECT_EQ("7", Registry(run)["FlyByDuration"]) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();

  // Without a key there is nothing to read and none can be made.
  StandinRun absent = RunStandin("option registry-read-only\nload\nunload\n", {{"Sightvantage2004.log", ""}});
  ASSERT_TRUE(absent.Ended()) << absent.Dump();
  EXPECT_TRUE(absent.Has("registry-key absent")) << absent.Dump();
  EXPECT_GT(absent.Count("registry-read-only RegOpenKeyExA " + key + " access=0x20019 result=2"), 0)
      << absent.Dump();
}

// With the sound device off, every restore try of the module and every wait
// it makes meanwhile is a line of its own; none once the device is back.
TEST(InjectedLines, EveryRestoreTryAndEveryWaitWhileTheDeviceIsOffIsRecorded) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                              "load\n"
                              "sound-log on\n"
                              "command 30723 post\n"  // the internal view functions on
                              "var 343 7\n"           // a light wind, heard in the spot view
                              "view show spot\n"
                              "frames 60 dt 0.1\n"
                              "sound-device off\n"
                              "frames 25 dt 0.1\n"
                              "sound-device on\n"
                              "frames 15 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("redirect kernel32.dll!Sleep ok")) << run.Dump();
  const int off = Find(run, "sound-device off buffers-lost=");
  const int on = Find(run, "sound-device on");
  ASSERT_GT(off, 0) << run.Dump();
  ASSERT_GT(on, off) << run.Dump();
  const int end = static_cast<int>(run.lines.size());
  const int refusedTries = CountBetween(run, "sound restore-try buffer=", off, on);
  EXPECT_GT(refusedTries, 0) << run.Dump();
  for (int i = off; i < on; ++i) {
    if (run.lines[i].compare(0, 17, "sound restore-try") == 0) {
      EXPECT_NE(std::string::npos, run.lines[i].find(" refused")) << run.lines[i];
    }
  }
  // A refused restore is not waited on: the module tries once, at once.
  EXPECT_EQ(0, CountBetween(run, "sound sleep ms=", off, on)) << run.Dump();
  EXPECT_EQ(0, CountBetween(run, "sound sleep ", 0, off) + CountBetween(run, "sound sleep ", on, end)) << run.Dump();
  EXPECT_EQ(0, CountBetween(run, "sound restore-try ", 0, off)) << run.Dump();
  // Back on: the first try of a buffer restores it, and is its last.
  const int tried = Find(run, "sound restore-try buffer=", on);
  ASSERT_GT(tried, on) << run.Dump();
  const std::string buffer = Field(run.lines[tried], "buffer");
  EXPECT_EQ("sound restore-try buffer=" + buffer + " ok", run.lines[tried]) << run.Dump();
  EXPECT_EQ(1, CountBetween(run, "sound restore-try buffer=" + buffer + " ", on, end)) << run.Dump();
}

namespace {

const char kViews[] = "View.3=0,1.5000,2.0000,3.0000,10.0000,20.0000,0.0000,1.0000\n";

// The presets saved over views.vpf in a flight; `middle` runs after it.
std::string SaveFlight(const std::string& options, const std::string& middle = "") {
  return std::string(kQuiet) + options +
         "load\n"
         "command InternalPilotView post\n"
         "frames 5 dt 0.1\n"
         "file-dialog views.vpf\n"
         "command SaveViewConfig post\n"
         "frames 5 dt 0.1\n" +
         middle + "unload\n";
}

// Names and sizes of the files directly in a folder.
std::vector<std::pair<std::string, long>> FilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, long>> out;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back({d.cFileName, static_cast<long>(d.nFileSizeLow)});
  } while (FindNextFileA(h, &d));
  FindClose(h);
  return out;
}

}  // namespace

// Refused replaces: the old file stays whatever the module wrote beside it.
TEST(InjectedLines, ARefusedReplaceLeavesTheOldFile) {
  const std::string keys = "[Keyboard]\nToggleFlyBy=F,SHIFT\n";
  // A binding added, so that the unload writes the key file too.
  StandinRun run = RunStandin(SaveFlight("option fail-replace\n", kAddFlyByBindingLines),
                              {{"views.vpf", kViews}, {"Sightvantage2004.cfg", keys}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("redirect kernel32.dll!MoveFileExA ok")) << run.Dump();
  const std::vector<std::string> refused = run.With("fault replace refused MoveFileExA ");
  ASSERT_EQ(2u, refused.size()) << run.Dump();
  EXPECT_NE(std::string::npos, refused[0].find(" \"views.vpf\"")) << run.Dump();
  EXPECT_NE(std::string::npos, refused[1].find(" \"Sightvantage2004.cfg\"")) << run.Dump();
  EXPECT_EQ(kViews, ReadFileBytes(run.root + "\\views.vpf"));
  EXPECT_EQ(keys, ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));

  // A move onto no file is no replace.
  StandinRun fresh = RunStandin(SaveFlight("option fail-replace\n"));
  ASSERT_TRUE(fresh.Ended()) << fresh.Dump();
  EXPECT_EQ(0, fresh.Count("fault replace refused")) << fresh.Dump();
  EXPECT_NE("<missing>", ReadFileBytes(fresh.root + "\\views.vpf"));
}

// The old key file is copied to Sightvantage2004.cfg.bak before the new
// one takes its place; a backup that cannot be made (held by another
// program) leaves the key file as it was.
TEST(InjectedLines, TheKeyFileIsWrittenOnlyAfterItsBackup) {
  const std::string keys = "[Keyboard]\nToggleFlyBy=F,SHIFT\n// mine\n";
  struct Case {
    const char* lines;
    std::string file;
    std::string backup;
  };
  const Case cases[] = {
      {"", "[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\nToggleFlyBy=MOUSE_BUTTON_0\r\n\r\n", keys},
      {"lock-file Sightvantage2004.cfg.bak\n", keys, "older"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    StandinRun run = RunStandin(std::string(kQuiet) + c.lines + "load\n" + kAddFlyByBindingLines + "frames 5 dt 0.1\nunload\n",
                                {{"Sightvantage2004.cfg", keys}, {"Sightvantage2004.cfg.bak", "older"}});
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(c.file, ReadFileBytes(run.root + "\\Sightvantage2004.cfg"));
    EXPECT_EQ(c.backup, ReadFileBytes(run.root + "\\Sightvantage2004.cfg.bak"));
    EXPECT_EQ("<missing>", ReadFileBytes(run.root + "\\Sightvantage2004.cfg.new"));
  }
}

// A preset path of 256 to 259 characters (259 is the most the dialog gives)
// still has room for the temporary beside it: with the replace refused the
// old file stays, never written in place.
TEST(InjectedLines, APresetPathOfUpTo259CharactersIsNeverWrittenInPlace) {
  const std::string folder = WinePath(SV_E2E_WORK) + "\\long-presets";
  if (folder.size() + 1 + 4 + 1 > 256) GTEST_SKIP() << "the checkout folder leaves no room for the file name";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (size_t length = 256; length <= 259; ++length) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - folder.size() - 1 - 4, 'v') + ".vpf";
    const std::string path = folder + "\\" + name;
    ASSERT_EQ(length, path.size());
    ASSERT_TRUE(WriteFileBytes(path, kViews));
    StandinRun run = RunStandin(std::string(kQuiet) +
                                "option fail-replace\n"
                                "load\n"
                                "file-dialog-abs \"" + path + "\"\n"
                                "command SaveViewConfig\n"
                                "unload\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(1, run.Count("fault replace refused MoveFileExA ")) << run.Dump();
    EXPECT_EQ(kViews, ReadFileBytes(path));
    const std::vector<std::pair<std::string, long>> files = FilesIn(folder);
    ASSERT_EQ(1u, files.size()) << "a temporary was left";
    EXPECT_EQ(name, files[0].first);
    DeleteFileA(path.c_str());
  }
  RemoveDirectoryA(folder.c_str());
}

// A file held open without sharing cannot be opened by anyone, the
// stand-in included, until it is let go.
TEST(InjectedLines, AFileHeldOpenByAnotherProgramCannotBeOpened) {
  StandinRun run = RunStandin(SaveFlight("lock-file views.vpf\nrecord-file views.vpf\n",
                                         "unlock-file views.vpf\nrecord-file views.vpf\n"),
                              {{"views.vpf", kViews}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const int held = Find(run, "lock-file views.vpf held");
  const int released = Find(run, "unlock-file views.vpf released");
  ASSERT_GE(held, 0) << run.Dump();
  ASSERT_GT(released, held) << run.Dump();
  const int absent = Find(run, "file views.vpf absent");
  EXPECT_GT(absent, held) << run.Dump();
  EXPECT_LT(absent, released) << run.Dump();
  EXPECT_GT(Find(run, "file views.vpf bytes=", released), released) << run.Dump();
  EXPECT_EQ(kViews, ReadFileBytes(run.root + "\\views.vpf"));  // the save could not replace it

  struct BadCase {
    const char* lines;
    const char* usage;
  };
  const BadCase bad[] = {
      {"lock-file missing.txt\n", "lock-file NAME"},
      {"lock-file views.vpf\nlock-file views.vpf\n", "lock-file NAME"},
      {"unlock-file views.vpf\n", "unlock-file NAME"},
  };
  for (const BadCase& b : bad) {
    SCOPED_TRACE(b.lines);
    StandinRun r = RunStandin(std::string(b.lines) + "note not reached\n", {{"views.vpf", kViews}});
    EXPECT_EQ(4u, r.exitCode) << r.Dump();
    EXPECT_EQ(0, r.Count("note not reached")) << r.Dump();
    bool usage = false;
    for (const std::string& l : r.With("error line="))
      usage = usage || l.find(std::string("usage: ") + b.usage) != std::string::npos;
    EXPECT_TRUE(usage) << r.Dump();
  }
}

// The process ends inside the next preset save, with the first line of the
// new file written; the old presets stay.
TEST(InjectedLines, TheProcessEndsInsideTheNextSaveWithTheNewFilePartlyWritten) {
  StandinRun run = RunStandin(SaveFlight("terminate during-save\n"), {{"views.vpf", kViews}});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(5u, run.exitCode) << run.Dump();
  EXPECT_TRUE(run.Has("terminate armed during-save")) << run.Dump();
  ASSERT_FALSE(run.lines.empty());
  const std::string last = run.lines.back();
  ASSERT_EQ("terminate in=save at=msvcrt!", last.substr(0, 28)) << run.Dump();
  EXPECT_EQ(0, run.Count("unload ok")) << run.Dump();
  const long written = std::atol(Field(last, "written").c_str());
  EXPECT_GT(written, 0) << last;
  EXPECT_EQ(kViews, ReadFileBytes(run.root + "\\views.vpf"));
  int partial = 0;
  for (const auto& f : FilesIn(run.root)) {
    const std::string bytes = ReadFileBytes(run.root + "\\" + f.first);
    if (f.first == "views.vpf" || bytes.compare(0, 5, "View.") != 0) continue;
    ++partial;
    EXPECT_EQ(written + 1, f.second) << f.first << ": " << bytes;  // the line end as \r\n
    EXPECT_EQ(bytes.size() - 1, bytes.find('\n')) << f.first << ": one line, and whole";
  }
  EXPECT_EQ(1, partial) << run.Dump();
}

// Lines queued with dialog-do run inside the next module dialog, in order
// with its other actions: frames there reach the window as any frame.
TEST(InjectedLines, DialogLinesRunInsideTheOpenModuleDialog) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                              "load\n"
                              "dialog-do note inside\n"
                              "dialog-do frames 3 dt 0.1\n"
                              "dialog-press 2\n"  // Cancel
                              "command Setup\n"
                              "frames 1 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_EQ(0u, run.exitCode) << run.Dump();
  const int driven = Find(run, "dialog caption=\"Sightvantage Setup\" from=Sightvantage2004.dll controls=55 driven");
  const int note = Find(run, "dialog-do line=5 note inside");
  const int frames = Find(run, "dialog-do line=6 frames 3 dt 0.1");
  const int press = Find(run, "dialog-press id=2");
  const int outside = Find(run, "> 9: frames 1 dt 0.1");
  ASSERT_GE(driven, 0) << run.Dump();
  EXPECT_GT(note, driven) << run.Dump();
  EXPECT_EQ(note + 1, Find(run, "note inside")) << run.Dump();
  EXPECT_GT(frames, note) << run.Dump();
  EXPECT_GT(press, frames) << run.Dump();
  EXPECT_GT(outside, press) << run.Dump();
  std::vector<FrameLine> all = Frames(run);
  ASSERT_EQ(4u, all.size()) << run.Dump();
  for (int i = 1; i <= 3; ++i) {
    const int at = Find(run, "frame " + std::to_string(i) + " ");
    EXPECT_GT(at, frames) << run.Dump();
    EXPECT_LT(at, press) << run.Dump();
  }
  for (const FrameLine& f : all) EXPECT_EQ(1, f.passed) << run.Dump();
  EXPECT_GT(Find(run, "frame 4 t=0.400 "), outside) << run.Dump();
}

// What cannot run inside a dialog, or names no command, is a bad line.
TEST(InjectedLines, DialogLinesRefuseWhatCannotRunInsideADialog) {
  const char* const lines[] = {
      "dialog-do load",          "dialog-do unload",           "dialog-do terminate",
      "dialog-do terminate during-save", "dialog-do repeat 2", "dialog-do end-repeat",
      "dialog-do option menus 3", "dialog-do measure-frames 10", "dialog-do flap 3",
      "dialog-do frames",        "dialog-do",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    StandinRun run = RunStandin(std::string(line) + "\nnote not reached\n");
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_EQ(4u, run.exitCode) << run.Dump();
    EXPECT_TRUE(run.Has("error line=2 usage: dialog-do LINE")) << run.Dump();
    EXPECT_EQ(0, run.Count("note not reached")) << run.Dump();
  }
}

// The frame timer posts frames from the main window's timer, in the main
// loop and inside a module dialog's modal loop alike (how many: real time).
TEST(InjectedLines, TheFrameTimerPostsFramesAlsoWhileADialogIsOpen) {
  std::string queue;
  for (int i = 0; i < 10; ++i) queue += "dialog-do note waiting\n";
  StandinRun run = RunStandin("option frames-timer 10\n"
                              "sleep 50\n"
                              "pump\n"
                              "note main loop done\n"
                              "load\n" +
                              queue + "command Setup\nunload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("option frames-timer 10")) << run.Dump();
  const int done = Find(run, "note main loop done");
  EXPECT_GT(CountBetween(run, "wndproc child 1126", 0, done), 0) << run.Dump();
  const int driven = Find(run, "dialog caption=\"Sightvantage Setup\"");
  int last = driven;
  for (int at = driven; (at = Find(run, "dialog-do line=", at + 1)) >= 0;) last = at;
  ASSERT_GT(last, driven) << run.Dump();
  EXPECT_GT(CountBetween(run, "wndproc child 1126", driven, last), 0) << run.Dump();

  StandinRun bad = RunStandin("option frames-timer 5\nnote not reached\n");
  EXPECT_EQ(4u, bad.exitCode) << bad.Dump();
  EXPECT_EQ(0, bad.Count("note not reached")) << bad.Dump();
}

// The process ends as a real session does, with the module loaded and its
// sound device, joystick and log open: the module's DllMain runs for the
// process's end, and what it does there is left in the registry.
TEST(InjectedLines, TheProcessEndsWithTheModuleLoaded) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                                  "joystick add Stick 8\n"
                                  "load\n"
                                  "sound-log on\n"
                                  "command 30723 post\n"
                                  "var 343 7\n"
                                  "view show spot\n"
                                  "frames 60 dt 0.1\n"  // past the sounds' start delay
                                  "exit-process\n"
                                  "note not reached\n",
                              {{"Sightvantage2004.log", ""}});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(6u, run.exitCode) << run.Dump();
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ("exit-process", run.lines.back()) << run.Dump();
  EXPECT_TRUE(run.Has("joystick 1 acquired")) << run.Dump();
  EXPECT_EQ(0, run.Count("unload")) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
  EXPECT_TRUE(run.Has("sound device created")) << run.Dump();
  // The module's DllMain ran for the process's end: its log is closed.
  const std::string log = ReadFileBytes(run.root + "\\Sightvantage2004.log");
  ASSERT_GE(log.size(), 5u) << log;
  EXPECT_EQ("end\r\n", log.substr(log.size() - 5)) << log;
}

// An aircraft whose data lead to readable memory of the wrong kind: the
// container's calls work, what they lead to is text.
TEST(InjectedLines, GarbageTrafficDataIsReadableTextOfNoMeaning) {
  StandinRun run = RunStandin("traffic add-deg Cessna 47.51 -122.29 300\n"
                              "traffic fault garbage-data\n"
                              "record-traffic\n"
                              "load\n"
                              "command TrafficTrackView post\n"
                              "frames 10 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> items = run.With("traffic-item ");
  ASSERT_EQ(2u, items.size()) << run.Dump();
  EXPECT_EQ("1002", Field(items[1], "id")) << run.Dump();
  EXPECT_EQ(std::string::npos, items[1].find("skipped")) << run.Dump();
  // The name runs on past its room: only the reader's own limit ends it.
  const std::string name = QuotedText(items[1]);
  EXPECT_EQ(127u, name.size()) << items[1];
  EXPECT_EQ(std::string::npos, name.find_first_not_of("GARBAGE!")) << items[1];
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
}

// The module list goes round: the host line says so, and the module's
// walk of it (with every entry, and with GLOBAL.DLL left out, where a walk
// that does not stop would go round for ever) comes back.
TEST(InjectedLines, TheModuleListCanFormACycle) {
  struct Case {
    const char* options;
    const char* host;
    const char* global;  // as the module's log says
  };
  const Case cases[] = {
      {"option module-list-cycle\n", "G3D.DLL=ok GLOBAL.DLL=ok cycle=yes", "GLOBAL.DLL: found"},
      {"option module-list-cycle\noption module-list-omit GLOBAL.DLL\n", "G3D.DLL=ok GLOBAL.DLL=omitted cycle=yes",
       "GLOBAL.DLL: not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    StandinRun run = RunStandin(std::string(c.options) + "load\ncommand 30723 post\nframes 60 dt 0.1\nunload\n",
                                {{"Sightvantage2004.log", ""}}, 20000);
    ASSERT_TRUE(run.Ended()) << run.Dump();
    EXPECT_TRUE(run.Has(std::string("host module-list=0047D15C head=set view-manager=0047D0B4 "
                                    "layout-address=0047D0BC layout=3 ") +
                        c.host))
        << run.Dump();
    EXPECT_EQ(60u, Frames(run).size()) << run.Dump();
    EXPECT_EQ(0, run.Count("crash")) << run.Dump();
    const std::string log = ReadFileBytes(run.root + "\\Sightvantage2004.log");
    EXPECT_NE(std::string::npos, log.find("G3D.DLL: found")) << log;
    EXPECT_NE(std::string::npos, log.find(std::string(c.global) + "\r\n")) << log;
  }
}

// The sound device goes away between its creation and its buffers'.
TEST(InjectedLines, TheSoundDeviceCanGoAwayRightAfterItsCreation) {
  StandinRun run = RunStandin(std::string(kQuiet) +
                              "sound-device off-after-create\n"
                              "load\n"
                              "sound-log on\n"
                              "command 30723 post\n"
                              "var 343 7\n"
                              "view show spot\n"
                              "frames 60 dt 0.1\n"
                              "sound-device on\n"
                              "frames 30 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const int created = Find(run, "sound device created");
  ASSERT_GT(created, 0) << run.Dump();
  EXPECT_EQ("sound-device off after-create", run.lines[created + 1]) << run.Dump();
  const int on = Find(run, "sound-device on");
  ASSERT_GT(on, created) << run.Dump();
  EXPECT_EQ(0, CountBetween(run, "sound create buffer=", created, on)) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();
}

// A simulator folder whose name has a character of the ANSI code page
// beyond ASCII (Ü, 0xDC in code page 1252): the module loads from it, finds
// its sounds there and writes its key file (a binding added) back into it,
// the old one kept beside as its backup.
TEST(InjectedLines, ARootFolderWithAnAnsiLetterBeyondAscii) {
  const std::string folder = "Flugsimulator \xDC";
  const char* const sounds[] = {"Wind 4-9.wav", "Wind 10-X.wav", "Stress.wav", "Walk.wav", "Run.wav",
                                "Crouch.wav", "Ground Noise.wav", "Overspeed Noise.wav", "Screech1.wav",
                                "Screech2.wav", "Turbulence1.wav", "Turbulence2.wav"};
  std::vector<ExtraFile> files = {
      {folder + "\\Modules\\Sightvantage2004.dll", ReadFileBytes(WinePath(SV_E2E_MODULE))},
      {folder + "\\Sightvantage2004.cfg", "[Keyboard]\nToggleFlyBy=F,SHIFT\n"},
      {folder + "\\Sightvantage2004.log", ""},
  };
  for (const char* name : sounds)
    files.push_back({folder + "\\Sightvantage\\Sound\\" + name,
                     ReadFileBytes(WinePath(SV_EFFECT_SOUND_DIR) + "\\" + name)});
  StandinRun run = RunStandin(std::string(kQuiet) +
                                  "option module-file \"" + folder + "\\\\Modules\\\\Sightvantage2004.dll\"\n"
                                  "load\n"
                                  "sound-log on\n"
                                  "command 30723 post\n"
                                  "var 343 7\n"
                                  "view show spot\n"
                                  "frames 60 dt 0.1\n" +
                                  kAddFlyByBindingLines + "unload\n",
                              files);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("load ok")) << run.Dump();
  EXPECT_TRUE(run.Has("sound device created")) << run.Dump();
  int clips = 0;
  for (const std::string& l : run.With("sound create buffer="))
    if (l.find(" primary ") == std::string::npos) ++clips;
  EXPECT_EQ(12, clips) << run.Dump();
  EXPECT_GT(run.Count("sound play buffer="), 0) << run.Dump();
  const std::string root = run.root + "\\" + folder;
  EXPECT_EQ("[Keyboard]\r\n\r\nToggleFlyBy=F,SHIFT\r\nToggleFlyBy=MOUSE_BUTTON_0\r\n\r\n",
            ReadFileBytes(root + "\\Sightvantage2004.cfg"));
  EXPECT_EQ("[Keyboard]\nToggleFlyBy=F,SHIFT\n", ReadFileBytes(root + "\\Sightvantage2004.cfg.bak"));
  const std::string log = ReadFileBytes(root + "\\Sightvantage2004.log");
  EXPECT_NE(std::string::npos, log.find("simulator folder: " + root + "\r\n")) << log;
  EXPECT_EQ(55u, Registry(run).size()) << run.Dump();
}

// A second image of the module under another file name, loaded beside
// the module's own: each is bound with its own redirections, its lines name
// it, and both are unloaded at the end.
TEST(InjectedLines, ASecondImageOfTheModuleLoadsBesideTheFirst) {
  const std::string copy = "Modules\\Sightvantage2004 - Copy.dll";
  const std::string tag = " image=\"Modules\\\\Sightvantage2004 - Copy.dll\"";
  const std::vector<ExtraFile> files = {{copy, ReadFileBytes(WinePath(SV_E2E_MODULE))}};
  const std::string start = std::string(kQuiet) +
                            "joystick add Stick 8\n"
                            "load\n"
                            "load \"Modules\\\\Sightvantage2004 - Copy.dll\"\n"
                            "frames 3 dt 0.1\n";
  StandinRun run = RunStandin(start + "unload \"Modules\\\\Sightvantage2004 - Copy.dll\"\nframes 1 dt 0.1\n", files);
  ASSERT_TRUE(run.Ended()) << run.Dump();
  EXPECT_TRUE(run.Has("load ok")) << run.Dump();
  EXPECT_TRUE(run.Has("load ok" + tag)) << run.Dump();
  EXPECT_EQ(1, run.Count("import-table panel-table written" + tag)) << run.Dump();
  EXPECT_TRUE(run.Has("patch winmm.dll!timeGetTime ok" + tag)) << run.Dump();
  EXPECT_EQ(2, run.Count("redirect dinput8.dll!DirectInput8Create at-load")) << run.Dump();
  const std::vector<std::string> exports = run.With("exports ImportTable ");
  ASSERT_EQ(2u, exports.size()) << run.Dump();
  EXPECT_EQ(std::string::npos, exports[0].find(" image=")) << run.Dump();
  EXPECT_EQ(tag, exports[1].substr(exports[1].size() - tag.size())) << run.Dump();
  EXPECT_EQ(1, run.Count("unload ok" + tag)) << run.Dump();
  const int copyGone = Find(run, "unload ok" + tag);
  const int ownGone = Find(run, "unload ok", copyGone + 1);
  EXPECT_GT(ownGone, copyGone) << run.Dump();
  EXPECT_EQ("unload ok", run.lines[ownGone]) << run.Dump();
  for (const FrameLine& f : Frames(run)) EXPECT_EQ(1, f.passed) << run.Dump();
  EXPECT_EQ(0, run.Count("crash")) << run.Dump();

  // Left loaded, both go at the end.
  StandinRun left = RunStandin(start, files);
  ASSERT_TRUE(left.Ended()) << left.Dump();
  EXPECT_TRUE(left.Has("note implicit unload" + tag + " at the end of the scenario")) << left.Dump();
  EXPECT_EQ(1, left.Count("unload ok" + tag)) << left.Dump();
  EXPECT_TRUE(left.Has("unload ok")) << left.Dump();
  EXPECT_EQ(0, left.Count("crash")) << left.Dump();
}
