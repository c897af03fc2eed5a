// The option lines: read before anything runs, wherever they stand.
#include <cstdio>
#include <cstring>

#include "scenario.h"

namespace {

// "on" 1, "off" 0, anything else -1.
int OnOff(const Line& l, int i) { return Is(l, i, "on") ? 1 : Is(l, i, "off") ? 0 : -1; }

// These options can only be switched on: no line in this table sets such a flag back, and giving
// one twice changes nothing. The constant result lets each handler below be a single return.
int SetFlag(int* flag) {
  *flag = 1;
  return 1;
}

// Any word other than on or off refuses the line and leaves the flag as it was.
int SetOnOff(const Line& l, int first, int* flag) {
  int v = OnOff(l, first);
  if (v < 0) return 0;
  *flag = v;
  return 1;
}

int NoMainWindow(const Line&, int) { return SetFlag(&g_options.noMainWindow); }
int NoModuleList(const Line&, int) { return SetFlag(&g_options.noModuleList); }
int UnreadableModuleList(const Line&, int) { return SetFlag(&g_options.unreadableModuleList); }
int ModuleNamesLower(const Line&, int) { return SetFlag(&g_options.moduleNamesLower); }
int NoViewManager(const Line&, int) { return SetFlag(&g_options.noViewManager); }
int NoAcontain(const Line&, int) { return SetFlag(&g_options.noAcontain); }
int NoPanelTable(const Line&, int) { return SetFlag(&g_options.noPanelTable); }
int NoPatch(const Line&, int) { return SetFlag(&g_options.noPatch); }
int DialogControls(const Line&, int) { return SetFlag(&g_options.dialogControls); }
int RecordViews(const Line& l, int first) { return SetOnOff(l, first, &g_options.recordViews); }
int RecordTower(const Line& l, int first) { return SetOnOff(l, first, &g_options.recordTower); }

int Menus(const Line& l, int first) {
  long n;
  // 0 to 6 are accepted. The option is written only after all the tests, so a refused line changes
  // nothing.
  if (!ParseInt(l.token[first], &n) || n < 0 || n > 6) return 0;
  g_options.menus = static_cast<int>(n);
  return 1;
}

int FramesTo(const Line& l, int first) {
  // Both words are tested first; after that "not main" can only mean child. The choice is also the
  // default target of measure-frames when its line has no "to".
  if (!Is(l, first, "main") && !Is(l, first, "child")) return 0;
  g_options.frameToMain = Is(l, first, "main");
  return 1;
}

int Layout(const Line& l, int first) {
  long n;
  // Any whole number is accepted, with no range as for the menus.
  if (!ParseInt(l.token[first], &n)) return 0;
  g_options.layoutMode = static_cast<int>(n);
  return 1;
}

int Dialogs(const Line& l, int first) {
  // As with frames-to, a misspelt word is refused here instead of silently counting as cancel.
  if (!Is(l, first, "ok") && !Is(l, first, "cancel")) return 0;
  g_options.dialogsOk = Is(l, first, "ok");
  return 1;
}

// ParseDouble writes straight into the option, and its result decides whether the line is
// accepted.
int ClockStart(const Line& l, int first) { return ParseDouble(l.token[first], &g_options.clockStartMs); }

int ModuleFile(const Line& l, int first) {
  // The load command puts the root folder and a backslash in front of this, so PATH is relative to
  // the root. A name too long for the field is cut, not refused.
  std::snprintf(g_options.moduleFile, sizeof g_options.moduleFile, "%s", l.token[first]);
  return 1;
}

int RecordWalker(const Line& l, int first) { return SetOnOff(l, first, &g_options.recordWalker); }
int RecordTraffic(const Line& l, int first) { return SetOnOff(l, first, &g_options.recordTraffic); }
int RecordAircraftOption(const Line& l, int first) { return SetOnOff(l, first, &g_options.recordAircraft); }
int RecordSoundFiles(const Line& l, int first) { return SetOnOff(l, first, &g_options.recordSoundFiles); }
int RegistryDenyWrite(const Line&, int) { return SetFlag(&g_options.registryDenyWrite); }
int ModuleListCycle(const Line&, int) { return SetFlag(&g_options.moduleListCycle); }

int ModuleListOmit(const Line& l, int first) {
  int entry = ModuleEntryIndex(l.token[first]);
  if (entry < 0) return 0;
  // One bit for each entry, so several lines add up: entries 0 and 3 give 1 + 8 = 9. Naming the
  // same entry again changes nothing, and an unknown name has no index and is refused above.
  g_options.moduleListOmit |= 1 << entry;
  return 1;
}

// Real time decides how many of these frames there are: for a flight as a
// user sees it, never for a count.
int FramesTimer(const Line& l, int first) {
  long ms;
  if (!ParseInt(l.token[first], &ms) || ms < 10 || ms > 10000) return 0;
  g_options.framesTimerMs = static_cast<int>(ms);
  return 1;
}

// The largest capacity accepted, itself included; 0 is accepted as well.
const int kTrafficCapacityLimit = 20000;

int TrafficCapacity(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first], &n) || n < 0 || n > kTrafficCapacityLimit) return 0;
  g_options.trafficCapacity = static_cast<int>(n);
  return 1;
}

const CommandRow kRows[] = {
    {"option no-main-window", "option no-main-window", 0, 0, NoMainWindow},
    {"option menus", "option menus N", 1, 1, Menus},
    {"option frames-to", "option frames-to main|child", 1, 1, FramesTo},
    {"option no-module-list", "option no-module-list", 0, 0, NoModuleList},
    {"option unreadable-module-list", "option unreadable-module-list", 0, 0, UnreadableModuleList},
    {"option module-names-lower", "option module-names-lower", 0, 0, ModuleNamesLower},
    {"option no-view-manager", "option no-view-manager", 0, 0, NoViewManager},
    {"option layout", "option layout N", 1, 1, Layout},
    {"option no-acontain", "option no-acontain", 0, 0, NoAcontain},
    {"option no-panel-table", "option no-panel-table", 0, 0, NoPanelTable},
    {"option no-patch", "option no-patch", 0, 0, NoPatch},
    {"option dialogs", "option dialogs ok|cancel", 1, 1, Dialogs},
    {"option dialog-controls", "option dialog-controls", 0, 0, DialogControls},
    {"option record-views", "option record-views on|off", 1, 1, RecordViews},
    {"option record-tower", "option record-tower on|off", 1, 1, RecordTower},
    {"option clock-start", "option clock-start MS", 1, 1, ClockStart},
    {"option module-file", "option module-file PATH", 1, 1, ModuleFile},
    {"option module-list-omit", "option module-list-omit NAME", 1, 1, ModuleListOmit},
    {"option module-list-cycle", "option module-list-cycle", 0, 0, ModuleListCycle},
    {"option traffic-capacity", "option traffic-capacity N", 1, 1, TrafficCapacity},
    {"option registry-deny-write", "option registry-deny-write", 0, 0, RegistryDenyWrite},
    {"option record-walker", "option record-walker on|off", 1, 1, RecordWalker},
    {"option record-traffic", "option record-traffic on|off", 1, 1, RecordTraffic},
    {"option record-aircraft", "option record-aircraft on|off", 1, 1, RecordAircraftOption},
    {"option record-sound-files", "option record-sound-files on|off", 1, 1, RecordSoundFiles},
    {"option frames-timer", "option frames-timer MS", 1, 1, FramesTimer},
};
// Runs during static initialisation, so the options are known before main starts.
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
