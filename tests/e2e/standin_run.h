// Runs one scenario of the simulator stand-in with the real module and
// gives the record back as lines, with small readers for its parts.
#pragma once
#include <map>
#include <string>
#include <vector>

struct StandinRun {
  bool started = false;
  bool finished = false;  // ended by itself within the time limit
  unsigned long exitCode = 0;
  std::string root;  // the run's root folder (Windows path)
  std::vector<std::string> lines;

  // The record, for failure messages.
  std::string Dump() const;
  // Lines that start with prefix, in order.
  std::vector<std::string> With(const std::string& prefix) const;
  int Count(const std::string& prefix) const;
  // The first line that starts with prefix, or "".
  std::string First(const std::string& prefix) const;
  bool Has(const std::string& line) const;  // exactly this line
  bool Ended() const;                       // the record's last line is "end"
};

struct ExtraFile {
  std::string name;  // relative to the root folder
  std::string text;
};

// Makes a fresh root folder for the current test, copies the module into
// <root>\Modules, writes the scenario and the extra files, runs
// standin.exe and waits at most timeoutMs. module: another build of the
// module to copy there under the module's name (a Unix path; empty: the
// module of this build).
StandinRun RunStandin(const std::string& scenario, const std::vector<ExtraFile>& files = {},
                      unsigned long timeoutMs = 60000, const std::string& module = "");

// Keys -> Add -> Toggle fly-by -> OK -> the capture dialog's text clicked
// (with the modifiers held then) -> Close: one binding added, so that the
// unload writes the key file. Scenario lines, after the load.
inline constexpr char kAddFlyByBindingLines[] =
    "dialog-press 1004\n"
    "dialog-set 1044 \"Toggle fly-by\"\n"
    "dialog-press 1043\n"
    "dialog-press 1040\n"
    "dialog-press 1017\n"
    "command Keys\n";

// The text of a scenario file of standin/scenarios.
std::string ReadScenarioFile(const std::string& name);

// The value of "key=value" in a record line ("" when absent).
std::string Field(const std::string& line, const std::string& key);
// The quoted text of a line ("caption" in menu lines, texts of boxes).
std::string QuotedText(const std::string& line);

struct FrameLine {
  int number = 0;
  std::string to;
  std::string via;
  int passed = 0;
  int lookups = 0;
  std::vector<int> ids;
};
std::vector<FrameLine> Frames(const StandinRun& run);

struct MenuItem {
  int position = 0;
  bool separator = false;
  bool popup = false;
  int id = 0;
  int checked = 0;
  int grayed = 0;
  std::string caption;
};

// One record of the menu after a menu-init (or record-menu).
struct MenuSnapshot {
  int top = 0;
  std::string sizes;
  bool fourthMissing = false;
  int items = 0;
  int popups = 0;
  std::vector<MenuItem> fourth;  // the fourth top-level menu
  std::vector<MenuItem> popup;   // the newest popup in it
  int Checked(int id) const;     // -1 when the popup has no such item
};
std::vector<MenuSnapshot> Menus(const StandinRun& run);

// Registry values of the n-th "registry-key present" block (-1: the last).
std::map<std::string, std::string> Registry(const StandinRun& run, int n = -1);
