// What the stand-in plays through the module's imports: faults (a full disk,
// refused hooks, a missing or lost sound device, a sudden end), joysticks
// behind a DirectInput of its own, the module's dialogs typed into, and a
// log of what the module makes the sound device do.
#pragma once
#include <windows.h>

// Scenario lines reach these as their arguments: the tokens after the
// command's name (args[0] is the first), argc of them.
const int kInjectTokenSize = 512;
typedef const char (*InjectTokens)[kInjectTokenSize];

// ---- the run's needs, known before anything runs ----
struct InjectOptions {
  long failWritesAfter;  // -1: writes never fail
  int refuseCallHook;
  int refuseGetHook;
  int noSoundDevice;
  int registryReadOnly;
  int failReplace;
  // Found in the scenario: lines that need a redirection made at load.
  int usesJoysticks;
  int usesSound;      // sound-log, sound-device, no-sound-device
  int usesSoundDevice;  // sound-device, no-sound-device: the device may be off
  int usesTerminate;  // terminate during-unload, terminate during-save
};
extern InjectOptions g_inject;

void InjectDefaults();
// Notes which redirections the scenario's lines will need.
void InjectScan(const char* scenarioPath);
// The option lines; 1 when the argument is good.
int InjectFailWritesAfter(const char* bytes);
int InjectRefuseHooks(const char* which);
int InjectNoSoundDevice();
int InjectRegistryReadOnly();
int InjectFailReplace();
// Whether the module's load must go through the redirections at all.
int InjectActive();

// ---- around the module's LoadLibrary and FreeLibrary (import_redirect.cpp) ----
// Exports redirected while the loader binds the module (its DllMain
// already calls them), then put back.
void RedirectBeforeLoad(const char* modulePath);
void RedirectAfterLoad(HMODULE module);
void UnloadStarting();
void UnloadEnded(HMODULE module);
// The call came from the module (return address inside one of its images).
int CalledFromModule(const void* returnAddress);
int ModuleUnloading();

// ---- faults (faults.cpp) ----
struct RedirectEntry {
  const char* dll;
  const char* function;
  void* replacement;
  void** real;  // the original, for the replacement to pass on to
};
// Redirections that act after load (through the module's import table).
int FaultRedirects(RedirectEntry* out, int capacity);
// Redirections that must be in place while DllMain runs.
int StartupFaultRedirects(RedirectEntry* out, int capacity);
int CmdTerminate(int argc, InjectTokens args);
int CmdTerminateDuringSave();
[[noreturn]] int CmdExitProcess();

// ---- replaces refused, files held open (file_faults.cpp) ----
int FileFaultRedirects(RedirectEntry* out, int capacity);
// NAME relative to the root folder; 0 when it is held already (lock) or
// not held (unlock).
int CmdLockFile(const char* name);
int CmdUnlockFile(const char* name);

// ---- a key the module can read but not write (registry_deny.cpp) ----
// Redirections in place from DllMain on.
int RegistryReadOnlyRedirects(RedirectEntry* out, int capacity);

// ---- joysticks (dinput_standin.cpp) ----
int JoystickRedirects(RedirectEntry* out, int capacity);
int CmdJoystickAdd(int argc, InjectTokens args);
int CmdJoystickPress(int argc, InjectTokens args);
int CmdJoystickRelease(int argc, InjectTokens args);
int CmdJoystickRemove(int argc, InjectTokens args);
int CmdJoystickReplug(int argc, InjectTokens args);

// ---- sound (dsound_wrap.cpp) ----
int SoundRedirects(RedirectEntry* out, int capacity);
int CmdSoundLog(int argc, InjectTokens args);
int CmdSoundDevice(int argc, InjectTokens args);
int CmdSoundDeviceOffAfterCreate();

// ---- dialogs (dialog_driver.cpp) ----
// A module dialog just opened: 1 when queued actions drive it (it is then
// not dismissed).
int DialogDriverTakes(HWND dialog);
// A driven dialog with actions still to come: not to be hurried.
int DialogDriverHolds(HWND dialog);
// The file dialog answer is an absolute path (file-dialog-abs).
int FileDialogAnswerIsAbsolute();
// The button a message box is answered with (IDOK unless told otherwise).
int MessageBoxAnswer();
// id as written; text: the rest of the line (or one quoted text).
int CmdDialogSet(const char* id, const char* text);
int CmdDialogCheck(int argc, InjectTokens args);
int CmdDialogPress(int argc, InjectTokens args);
// Queue: a scenario line (as written, checked by the caller) run by the
// runner while the next module dialog is open.
typedef void (*DialogLineRunner)(const char* line, int lineNumber);
void SetDialogLineRunner(DialogLineRunner run);
int CmdDialogDo(const char* line, int lineNumber);
int CmdMessageBoxAnswer(int argc, InjectTokens args);
// Takes the scenario line as written: a quoted path keeps its backslashes.
int CmdFileDialogAbs(const char* line);
