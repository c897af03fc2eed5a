// The simulator stand-in: plays the host for the real module under Wine.
// Everything runs on the one thread that owns the windows.
#pragma once
#include <windows.h>
#include <cstdint>

#include "host/host_records.h"

// ---- record (record.cpp) ----
bool RecordOpen(const char* path);
void RecordClose();
// One line; printf format, newline added, flushed at once so a killed run
// still leaves what it saw.
void Rec(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
// Quoted text with \" \\ and \xNN escapes, into out (always terminated).
void QuoteText(const char* text, char* out, int size);
// A number as text, "nan"/"inf"/"-inf" spelled out; decimals as in %.*f.
void FormatNumber(double v, int decimals, char* out, int size);

// ---- run options, read from the scenario before anything runs ----
struct Options {
  int noMainWindow;
  int menus;             // top-level menus of the main window
  int frameToMain;       // default frame target
  int noModuleList;
  int unreadableModuleList;
  int moduleNamesLower;
  int noViewManager;
  int layoutMode;
  int noAcontain;
  int noPanelTable;
  int noPatch;
  int dialogsOk;         // dismiss module dialogs with IDOK instead of IDCANCEL
  int dialogControls;    // record the controls of module dialogs
  int recordViews;
  int recordTower;
  double clockStartMs;
  int moduleListOmit;    // bit i: entry i of the module list ("_.DLL", "G3D.DLL", "GLOBAL.DLL") left out
  int trafficCapacity;   // aircraft the traffic list can hold
  int registryDenyWrite; // the module's writes to its key fail
  int recordWalker;      // per-frame walker-view lines
  int recordTraffic;     // per-frame traffic lines
  int recordAircraft;    // per-frame aircraft lines, for the demo tools
  int recordSoundFiles;  // with sound-log: the wave file each buffer was made from
  int moduleListCycle;   // the last entry's next points back at the first
  int framesTimerMs;     // 0, or a frame message posted from a timer of the main window this often
  char moduleFile[MAX_PATH];  // relative to the root folder
  char fileDialogAnswer[MAX_PATH];  // set by the file-dialog command (relative to the root); empty: cancel
};
extern Options g_options;

// ---- host memory (host_state.cpp) ----
// Fixed addresses of the simulator's executable image.
const uint32_t kModuleListAddress = 0x47D15C;
const uint32_t kViewManagerAddress = 0x47D0B4;
const uint32_t kLayoutModeAddress = 0x47D0BC;

int HostFixedAddressesOk();
// Index of a module list entry by its name ("_.DLL", "G3D.DLL", "GLOBAL.DLL",
// any case), -1 when there is none of that name.
int ModuleEntryIndex(const char* name);
void HostStateInit();  // module list, view manager, views (after options)
uint8_t* G3dBlock();
uint8_t* GlobalBlock();

// The panel function table and the aircraft state it serves.
void** PanelTable();
void SetVar(int id, double value);
double GetVar(int id);
void StartRamp(int id, double from, double to);
void ApplyRamps(int frame, int frames);  // frame 1..frames
void EndRamps();
void RecordRamps(int frame);  // the ramped values of this frame
void RecordVars();
void RecordAircraft(int frame);  // the aircraft as this frame had it, decoded
// Lookups since the last reset, and their ids in order.
void ResetLookups();
int LookupCount();
void FormatLookupIds(char* out, int size);

// Views: three HostView records and the windows that show them.
enum ViewName { kViewCockpit = 0, kViewSpot = 1, kViewExtra = 2, kViewCount = 3 };
HostView* ViewRecord(int name);
const char* ViewNameText(int name);
int ViewNameFromText(const char* text);  // -1 when unknown
void ShowViews(int first, int second);   // second -1: one window
HostView* ActiveView(int* name);         // as the host would render it
void SetLayoutMode(int mode);
void SetViewManagerPresent(int present);

// Head angles of a view matrix, and the matrix of head angles (degrees).
void MatrixAngles(const float* rotation, double* heading, double* pitch, double* bank);
void AnglesMatrix(double heading, double pitch, double bank, float* rotation);

void RecordTower(int frame);
void RecordView(int frame);
void RecordWalker();

// ---- scenery objects of G3D.DLL and the walker's view (scenery.cpp) ----
void SceneryInit();  // at the end of HostStateInit
// Puts an object ("platform", "building") with its centre east and north of
// the aircraft (metres), or takes it out of the list; 0 for an unknown name.
int SceneryPlace(const char* name, double east, double north);
int SceneryRemove(const char* name);
// count more objects in a square grid around the aircraft, spacing metres
// apart, platform and building by turns (0: none); 0 when out of memory.
int SceneryGrid(int count, double spacing);
// The same count of objects of varied geometry instead, from seed: buildings,
// squares in their spheres, random well-formed code (nested sequences,
// several reference points, skipped blocks) near the aircraft or far off.
int SceneryVaried(int count, uint32_t seed);
void RecordWalkerView(int frame);  // frame < 0: not a frame's line

// ---- clock, keys and the module's imports (patch.cpp) ----
extern double g_clockMs;
extern SHORT g_keyState[256];
extern int g_cursorX, g_cursorY;
// tag ends each record line ("" for the module's own image).
void PatchModuleImports(HMODULE module, const char* tag);
// The module's import of dll!function now calls replacement: 1, or 0 when
// it is not imported, -1 when the import table is not writable.
int RedirectImport(HMODULE module, const char* dll, const char* function, void* replacement);

// ---- the module's registry writes refused (registry_deny.cpp) ----
void DenyRegistryWrites(HMODULE module, const char* tag);

// ---- traffic (scenario_traffic.cpp hands it to acontain.dll) ----
void LoadTrafficContainer(const char* exeDir);
void TrafficCalls(int* countCalls, int* getCalls);

// ---- windows and the message loop (standin.cpp) ----
extern HWND g_mainWindow;   // FS98MAIN, or the stand-in main of another class
extern HWND g_childWindow;  // FS98CHILD
extern HMODULE g_module;
extern char g_rootDir[MAX_PATH];
void PumpMessages();
// Calls fn(arg) and catches a crash inside it; 1 when it returned normally.
int GuardedCall(void (*fn)(void*), void* arg, const char* what);

// Counts of 1126 seen by the window procedures since the last reset, and
// whether a frame of the scenario is being delivered (else each is recorded).
extern int g_frameMessagesSeen;
extern int g_inFrame;

// ---- scenario (scenario.cpp) ----
int RunScenario(const char* path);
int ReadOptions(const char* path);
