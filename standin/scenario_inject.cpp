// The lines played through the module's imports (inject.h): faults,
// joysticks, dialogs filled in and the sound log.
#include "inject.h"
#include "scenario.h"

namespace {

static_assert(kTokenSize == kInjectTokenSize, "inject.h takes the tokens as they are");

int Args(const Line& l, int first, int (*run)(int, InjectTokens)) { return run(l.count - first, l.token + first); }

int FailWritesAfter(const Line& l, int first) { return InjectFailWritesAfter(l.token[first]); }
int RefuseHooks(const Line& l, int first) { return InjectRefuseHooks(l.token[first]); }
int NoSoundDevice(const Line&, int) { return InjectNoSoundDevice(); }
int RegistryReadOnly(const Line&, int) { return InjectRegistryReadOnly(); }
int Terminate(const Line& l, int first) { return Args(l, first, CmdTerminate); }
int TerminateDuringSave(const Line&, int) { return CmdTerminateDuringSave(); }
int ExitProcessLine(const Line&, int) { CmdExitProcess(); }
int FailReplace(const Line&, int) { return InjectFailReplace(); }
int LockFile(const Line& l, int first) { return CmdLockFile(l.token[first]); }
int UnlockFile(const Line& l, int first) { return CmdUnlockFile(l.token[first]); }
int JoystickAdd(const Line& l, int first) { return Args(l, first, CmdJoystickAdd); }
int JoystickPress(const Line& l, int first) { return Args(l, first, CmdJoystickPress); }
int JoystickRelease(const Line& l, int first) { return Args(l, first, CmdJoystickRelease); }
int JoystickRemove(const Line& l, int first) { return Args(l, first, CmdJoystickRemove); }
int JoystickReplug(const Line& l, int first) { return Args(l, first, CmdJoystickReplug); }
int SoundLog(const Line& l, int first) { return Args(l, first, CmdSoundLog); }
int SoundDevice(const Line& l, int first) { return Args(l, first, CmdSoundDevice); }
int SoundDeviceOffAfterCreate(const Line&, int) { return CmdSoundDeviceOffAfterCreate(); }
int DialogSet(const Line& l, int first) { return CmdDialogSet(l.token[first], l.rest[first + 1]); }
int DialogCheck(const Line& l, int first) { return Args(l, first, CmdDialogCheck); }
int DialogPress(const Line& l, int first) { return Args(l, first, CmdDialogPress); }
int MessageBoxAnswerLine(const Line& l, int first) { return Args(l, first, CmdMessageBoxAnswer); }
int FileDialogAbs(const Line&, int) { return CmdFileDialogAbs(ScenarioRawLine()); }

const CommandRow kRows[] = {
    {"option fail-writes-after", "option fail-writes-after N", 1, 1, FailWritesAfter},
    {"option refuse-hooks", "option refuse-hooks call|get|both", 1, 1, RefuseHooks},
    {"option no-sound-device", "option no-sound-device", 0, 0, NoSoundDevice},
    {"option registry-read-only", "option registry-read-only", 0, 0, RegistryReadOnly},
    {"terminate", "terminate [during-unload]", 0, 1, Terminate},
    {"terminate during-save", "terminate during-save", 0, 0, TerminateDuringSave},
    {"exit-process", "exit-process", 0, 0, ExitProcessLine},
    {"option fail-replace", "option fail-replace", 0, 0, FailReplace},
    {"lock-file", "lock-file NAME", 1, 1, LockFile},
    {"unlock-file", "unlock-file NAME", 1, 1, UnlockFile},
    {"joystick add", "joystick add NAME BUTTONS", 2, 2, JoystickAdd},
    {"joystick press", "joystick press N BUTTON", 2, 2, JoystickPress},
    {"joystick release", "joystick release N BUTTON", 2, 2, JoystickRelease},
    {"joystick remove", "joystick remove N", 1, 1, JoystickRemove},
    {"joystick replug", "joystick replug N", 1, 1, JoystickReplug},
    {"sound-log", "sound-log on|off", 1, 1, SoundLog},
    {"sound-device", "sound-device off|on", 1, 1, SoundDevice},
    {"sound-device off-after-create", "sound-device off-after-create", 0, 0, SoundDeviceOffAfterCreate},
    {"dialog-set", "dialog-set ID TEXT", 2, kAnyArgs, DialogSet},
    {"dialog-check", "dialog-check ID 0|1", 2, 2, DialogCheck},
    {"dialog-press", "dialog-press ID", 1, 1, DialogPress},
    {"messagebox-answer", "messagebox-answer ok|cancel|yes|no", 1, 1, MessageBoxAnswerLine},
    {"file-dialog-abs", "file-dialog-abs PATH", 1, 1, FileDialogAbs},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
