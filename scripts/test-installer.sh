#!/usr/bin/env bash
# The installer under Wine, as a pilot meets it:
#   test-installer.sh WINE_STATE SETUP.exe STANDIN.exe WORK_DIR TREE
# 1. the simulator's registry value names a simulator folder that holds a
#    few files of the user's; a silent install finds the folder through it;
# 2. the installed files are the release's, the default key file included;
# 3. the stand-in loads the installed module from there and plays the
#    default scenario;
# 4. a second install over the user's own key file keeps it byte for byte;
# 5. a silent uninstall leaves exactly the user's files (the key file among
#    them) and the module's settings, and takes its entry out of the list
#    of programs.
set -u
state=$1
setup=$2
standin=$3
work=$4
tree=$5
root=$(cd "$(dirname "$0")/.." && pwd)
run() { "$root/scripts/wine-run.sh" "$state" "$@" </dev/null; }
winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }
fail() { echo "FAIL: $*"; exit 1; }

sim_key='HKLM\SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sightvantage2004'
settings_key="$sim_key\\Sightvantage"
sim="$work/Flight Simulator 9"
rm -rf "$work"
mkdir -p "$sim/Modules"
# What the user had before: the simulator's own files and another module.
printf 'simulator\r\n' >"$sim/FS9.EXE"
printf 'another module\r\n' >"$sim/Modules/other.dll"
user_files() { (cd "$sim" && find . -type f | LC_ALL=C sort); }
before=$(user_files)

run reg add "$sim_key" /v "EXE Path" /t REG_SZ /d "$(winpath "$sim")\\" /f >/dev/null || fail "cannot set EXE Path"
run reg delete "$settings_key" /f >/dev/null 2>&1

echo "install (silent, folder from the registry)"
run "$setup" /S || fail "setup ended with $?"
for f in Modules/Sightvantage2004.dll Sightvantage2004.cfg Sightvantage/Manual.html \
         "Sightvantage/Sound/Wind 4-9.wav" "Sightvantage/Sound/Wind 10-X.wav" Sightvantage/Sound/Stress.wav \
         Sightvantage/Sound/Walk.wav Sightvantage/Sound/Run.wav Sightvantage/Sound/Crouch.wav \
         "Sightvantage/Sound/Ground Noise.wav" "Sightvantage/Sound/Overspeed Noise.wav" \
         Sightvantage/Sound/Screech1.wav Sightvantage/Sound/Screech2.wav \
         Sightvantage/Sound/Turbulence1.wav Sightvantage/Sound/Turbulence2.wav Sightvantage/Sound/Touchdown.wav; do
  cmp -s "$sim/$f" "$tree/$f" || fail "$f is not the release's"
done
[ -f "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" ] || fail "no uninstaller"
run reg query "$uninstall_key" /v UninstallString >/dev/null || fail "not in the list of programs"

echo "the stand-in plays the installed module"
scenario=$work/scenario.txt
record=$work/record.txt
# The tour on the installed key file (not the one it writes for itself), with
# the menu opened once so the record shows the module's popup.
{ echo registry-clear; grep -v '^write-file Sightvantage2004.cfg' "$root/standin/scenarios/default.txt" \
    | sed '/^unload$/i menu-init'; } >"$scenario"
timeout 120 "$root/scripts/wine-run.sh" "$state" "$standin" "$(winpath "$sim")" "$(winpath "$scenario")" \
  "$(winpath "$work/record-crlf.txt")" </dev/null >/dev/null 2>&1
tr -d '\r' <"$work/record-crlf.txt" >"$record" 2>/dev/null
[ "$(tail -n 1 "$record" 2>/dev/null)" = end ] || fail "the stand-in did not end: $(tail -n 5 "$record" 2>/dev/null)"
grep -qx 'load ok' "$record" || fail "the installed module did not load"
grep -q '^messagebox ' "$record" && fail "a message box: $(grep '^messagebox ' "$record")"
grep -q '^crash' "$record" && fail "crash: $(grep '^crash' "$record")"
grep -q '^menu-item [0-9]* popup "Sight&vantage 2004"' "$record" || fail "no menu of the module in the record"
# The module rewrote the key file at shut-down: the same bindings.
cmp -s "$sim/Sightvantage2004.cfg" "$tree/Sightvantage2004.cfg" || fail "the key file changed in the run"

echo "install again over the user's own key file"
printf '[Keyboard]\r\n\r\nToggleFlyBy=Q,SHIFT\r\n// mine\r\n\r\n' >"$sim/Sightvantage2004.cfg"
cp "$sim/Sightvantage2004.cfg" "$work/own.cfg"
run "$setup" /S || fail "second setup ended with $?"
cmp -s "$sim/Sightvantage2004.cfg" "$work/own.cfg" || fail "the user's key file was touched"

echo "uninstall (silent)"
run "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" /S || fail "uninstaller ended with $?"
# The uninstaller goes on as a copy of itself in the temporary folder.
for _ in $(seq 1 120); do
  [ -e "$sim/Sightvantage" ] || break
  sleep 0.5
done
[ -e "$sim/Sightvantage" ] && fail "the folder Sightvantage is still there: $(cd "$sim" && find Sightvantage)"
after=$(user_files)
expected=$(printf '%s\n./Sightvantage2004.cfg\n' "$before" | LC_ALL=C sort)
[ "$after" = "$expected" ] || fail "left behind: $after (expected: $expected)"
cmp -s "$sim/Sightvantage2004.cfg" "$work/own.cfg" || fail "the uninstaller touched the key file"
for _ in $(seq 1 20); do
  run reg query "$uninstall_key" >/dev/null 2>&1 || break
  sleep 0.5
done
run reg query "$uninstall_key" >/dev/null 2>&1 && fail "still in the list of programs"
run reg query "$settings_key" >/dev/null 2>&1 || fail "the module's settings were removed"
run reg query "$sim_key" /v "EXE Path" >/dev/null || fail "the simulator's value was removed"
echo "installer: install, play, reinstall and uninstall as expected"
