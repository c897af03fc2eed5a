#!/usr/bin/env bash
# The installer under Wine, as a pilot meets it:
#   test-installer.sh WINE_STATE SETUP.exe STANDIN.exe WORK_DIR TREE VERSION DRIVER.exe
# 1. without the simulator's registry value, a silent install decides the
#    folder given with /D=: a folder without FS9.EXE and a Modules folder
#    are refused with exit code 2 and nothing installed; the simulator's
#    folder is taken; through the pages (DRIVER presses the buttons), the
#    folder page refuses a folder without FS9.EXE and, for the Modules
#    folder, proposes and takes the folder above;
# 2. the simulator's registry value names a simulator folder that holds a
#    few files of the user's; a silent install finds the folder through it;
# 3. the installed files are the release's, the default key file included,
#    and the new defaults lie beside it as Sightvantage2004-default.cfg;
# 4. the stand-in loads the installed module from there and plays the
#    default scenario;
# 5. while a stand-in has the module loaded, a silent install exits with 3
#    and leaves the old module; through the pages it says so, Retry asks
#    again, Cancel ends it "Installation Aborted" (exit code 3);
# 6. the empty key file an earlier first start wrote gets the defaults (in
#    the simulator's folder and in the user's VirtualStore copy of it); the
#    user's own key file is kept byte for byte, and replaced by the defaults
#    only when asked (/REPLACEKEYS), kept as .pre-VERSION;
# 7. a silent uninstall leaves exactly the user's files (the key file among
#    them) and the module's settings, and takes its entry out of the list
#    of programs; asked to (/REMOVESETTINGS), it removes the key file, its
#    backups, the log and the settings too.
set -u
state=$1
setup=$2
standin=$3
work=$4
tree=$5
version=$6
driver=$7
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

# Silent installs with /D= and no registry value: exit code and what is left.
run reg delete "$sim_key" /v "EXE Path" /f >/dev/null 2>&1
# /D= takes the rest of the command line, blanks and all, never quotes: cmd
# hands the line on as it stands, where Wine would quote the argument.
silent_into() {  # FOLDER -> exit code of a silent install there, in $work/code
  run cmd /c "$(winpath "$setup") /S /D=$(winpath "$1")"
  echo $? >"$work/code"
}
echo "silent install: a folder without FS9.EXE"
mkdir -p "$work/Not a simulator"
silent_into "$work/Not a simulator"
[ "$(cat "$work/code")" = 2 ] || fail "a folder without FS9.EXE: exit code $(cat "$work/code"), expected 2"
[ -z "$(cd "$work/Not a simulator" && find . -mindepth 1)" ] || fail "installed into a folder without FS9.EXE"
silent_into "$work/Nowhere"
[ "$(cat "$work/code")" = 2 ] || fail "a missing folder: exit code $(cat "$work/code"), expected 2"
[ -e "$work/Nowhere" ] && fail "a silent install created a folder"
echo "silent install: the Modules folder"
silent_into "$sim/Modules"
[ "$(cat "$work/code")" = 2 ] || fail "the Modules folder: exit code $(cat "$work/code"), expected 2"
[ "$(user_files)" = "$before" ] || fail "installed something for the Modules folder: $(user_files)"
echo "silent install: the simulator's folder"
silent_into "$sim"
[ "$(cat "$work/code")" = 0 ] || fail "the simulator's folder: exit code $(cat "$work/code"), expected 0"
cmp -s "$sim/Modules/Sightvantage2004.dll" "$tree/Modules/Sightvantage2004.dll" || fail "not installed with /D="
run "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" /S || fail "uninstaller ended with $?"
for _ in $(seq 1 120); do
  [ -e "$sim/Sightvantage" ] || break
  sleep 0.5
done
rm -f "$sim/Sightvantage2004.cfg"
[ "$(user_files)" = "$before" ] || fail "the uninstall after /D= left: $(user_files)"

echo "the folder page without the registry value"
pages=$work/pages.txt
run "$driver" "$(winpath "$setup")" click 1 page 1019 text 1019 set 1019 "$(winpath "$work/Not a simulator")" click 1 \
  message ok page 1019 set 1019 "$(winpath "$sim/Modules")" click 1 message yes click 1 click 1 exit \
  | tr -d '\r' >"$pages"
grep -qx 'text 1019 .*\\Microsoft Games\\Flight Simulator 9' "$pages" || fail "the folder page was not filled in: $(cat "$pages")"
grep -q '^message .*Not a simulator does not hold FS9.EXE' "$pages" || fail "no refusal of a folder without FS9.EXE: $(cat "$pages")"
grep -q "^message .*Modules is the simulator's Modules folder.*Install into .*Flight Simulator 9?" "$pages" ||
  fail "the Modules folder's parent was not proposed: $(cat "$pages")"
grep -qx 'exit 0' "$pages" || fail "the installer driven through its pages did not end with 0: $(cat "$pages")"
cmp -s "$sim/Modules/Sightvantage2004.dll" "$tree/Modules/Sightvantage2004.dll" || fail "not installed into the folder above Modules"
[ -e "$sim/Modules/Modules" ] && fail "installed into Modules\\Modules"
[ -z "$(cd "$work/Not a simulator" && find . -mindepth 1)" ] || fail "the page installed into a folder without FS9.EXE"
run "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" /S || fail "uninstaller ended with $?"
for _ in $(seq 1 120); do
  [ -e "$sim/Sightvantage" ] || break
  sleep 0.5
done
rm -f "$sim/Sightvantage2004.cfg"
[ "$(user_files)" = "$before" ] || fail "the uninstall after the pages left: $(user_files)"

run reg add "$sim_key" /v "EXE Path" /t REG_SZ /d "$(winpath "$sim")\\" /f >/dev/null || fail "cannot set EXE Path"
run reg delete "$settings_key" /f >/dev/null 2>&1

echo "the folder page filled in from the registry value"
run "$driver" "$(winpath "$setup")" click 1 page 1019 text 1019 click 2 message yes exit | tr -d '\r' >"$pages"
grep -qxF "text 1019 $(winpath "$sim")" "$pages" || fail "the folder page does not show the registry's folder: $(cat "$pages")"
[ "$(user_files)" = "$before" ] || fail "a cancelled install left: $(user_files)"

echo "install (silent, folder from the registry)"
run "$setup" /S || fail "setup ended with $?"
cmp -s "$sim/Sightvantage2004-default.cfg" "$tree/Sightvantage2004.cfg" || fail "the new defaults are not beside the key file"
for f in Modules/Sightvantage2004.dll Sightvantage2004.cfg Sightvantage/Manual.html Sightvantage/LICENSE.txt \
         "Sightvantage/Sound/Wind 4-9.wav" "Sightvantage/Sound/Wind 10-X.wav" Sightvantage/Sound/Stress.wav \
         Sightvantage/Sound/Walk.wav Sightvantage/Sound/Run.wav Sightvantage/Sound/Crouch.wav \
         "Sightvantage/Sound/Ground Noise.wav" "Sightvantage/Sound/Overspeed Noise.wav" \
         Sightvantage/Sound/Screech1.wav Sightvantage/Sound/Screech2.wav \
         Sightvantage/Sound/Turbulence1.wav Sightvantage/Sound/Turbulence2.wav Sightvantage/Sound/Touchdown.wav; do
  cmp -s "$sim/$f" "$tree/$f" || fail "$f is not the release's"
done
[ -f "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" ] || fail "no uninstaller"
run reg query "$uninstall_key" /v UninstallString >/dev/null || fail "not in the list of programs"
for value in Publisher DisplayIcon EstimatedSize; do
  run reg query "$uninstall_key" /v $value >/dev/null || fail "the list of programs has no $value"
done
run reg query "$uninstall_key" /v DisplayVersion | grep -q "$version" || fail "the list of programs shows no version $version"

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
# Nothing was bound anew in the run: the module left the key file as it was.
cmp -s "$sim/Sightvantage2004.cfg" "$tree/Sightvantage2004.cfg" || fail "the key file changed in the run"

echo "install while a simulator has the module loaded"
running=$work/running.txt
printf 'load\nwrite-file loaded.txt\nframes 1 dt 0.1\nsleep 20000\nunload\n' >"$running"
rm -f "$sim/loaded.txt"
cp "$sim/Modules/Sightvantage2004.dll" "$work/old.dll"
printf 'older' >>"$sim/Modules/Sightvantage2004.dll"  # an older module, told apart by its bytes
cp "$sim/Modules/Sightvantage2004.dll" "$work/older.dll"
timeout 120 "$root/scripts/wine-run.sh" "$state" "$standin" "$(winpath "$sim")" "$(winpath "$running")" \
  "$(winpath "$work/running-record.txt")" </dev/null >/dev/null 2>&1 &
standin_pid=$!
for _ in $(seq 1 100); do
  [ -e "$sim/loaded.txt" ] && break
  sleep 0.2
done
[ -e "$sim/loaded.txt" ] || fail "the stand-in did not load the module"
run "$setup" /S
code=$?
# Through the pages: the module in use is said before anything is copied,
# Retry asks again while the simulator runs, Cancel ends it as aborted.
run "$driver" "$(winpath "$setup")" click 1 page 1019 click 1 click 1 message retry message cancel header click 2 exit \
  | tr -d '\r' >"$pages"
wait "$standin_pid"
[ "$(grep -c '^message Sightvantage 2004 is in use: a running Flight Simulator has the module loaded' "$pages")" = 2 ] ||
  fail "no message of the module in use, or Retry did not ask again: $(cat "$pages")"
grep -qx 'header Installation Aborted' "$pages" || fail "not ended as aborted: $(cat "$pages")"
grep -qx 'exit 3' "$pages" || fail "the aborted install did not end with 3: $(cat "$pages")"
rm -f "$sim/loaded.txt"
[ "$code" = 3 ] || fail "installing over a loaded module: exit code $code, expected 3"
cmp -s "$sim/Modules/Sightvantage2004.dll" "$work/older.dll" || fail "the loaded module was touched"
cp "$work/old.dll" "$sim/Modules/Sightvantage2004.dll"

echo "install over the empty key file of an earlier first start"
printf '[Keyboard]\r\n\r\n\r\n' >"$sim/Sightvantage2004.cfg"
run "$setup" /S || fail "setup over the empty key file ended with $?"
cmp -s "$sim/Sightvantage2004.cfg" "$tree/Sightvantage2004.cfg" || fail "the empty key file was kept"

echo "install over the empty key file in the user's VirtualStore copy"
store=$(run winepath -u "$(run cmd /c echo %LOCALAPPDATA% | tr -d '\r')" | tr -d '\r')/VirtualStore/${sim#/}
mkdir -p "$store"
printf '[Keyboard]\r\n\r\n\r\n' >"$store/Sightvantage2004.cfg"
run "$setup" /S || fail "setup with a VirtualStore copy ended with $?"
cmp -s "$store/Sightvantage2004.cfg" "$tree/Sightvantage2004.cfg" || fail "the empty VirtualStore key file was kept"
rm -rf "$store"

echo "install again over the user's own key file"
printf '[Keyboard]\r\n\r\nToggleFlyBy=Q,SHIFT\r\n// mine\r\n\r\n' >"$sim/Sightvantage2004.cfg"
cp "$sim/Sightvantage2004.cfg" "$work/own.cfg"
run "$setup" /S || fail "second setup ended with $?"
cmp -s "$sim/Sightvantage2004.cfg" "$work/own.cfg" || fail "the user's key file was touched"
cmp -s "$sim/Sightvantage2004-default.cfg" "$tree/Sightvantage2004.cfg" || fail "the new defaults are not beside it"

echo "install asked to replace the user's key file with the new defaults"
run "$setup" /S /REPLACEKEYS || fail "setup with /REPLACEKEYS ended with $?"
cmp -s "$sim/Sightvantage2004.cfg" "$tree/Sightvantage2004.cfg" || fail "the key file was not replaced"
cmp -s "$sim/Sightvantage2004.cfg.pre-$version" "$work/own.cfg" || fail "the user's key file was not kept as .pre-$version"
cp "$work/own.cfg" "$sim/Sightvantage2004.cfg"
rm "$sim/Sightvantage2004.cfg.pre-$version"
# The pilot's settings of a run: the backup, the log and the old log.
for f in Sightvantage2004.cfg.bak Sightvantage2004.log Sightvantage2004.log.old; do printf 'x\r\n' >"$sim/$f"; done

echo "uninstall (silent)"
run "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" /S || fail "uninstaller ended with $?"
# The uninstaller goes on as a copy of itself in the temporary folder.
for _ in $(seq 1 120); do
  [ -e "$sim/Sightvantage" ] || break
  sleep 0.5
done
[ -e "$sim/Sightvantage" ] && fail "the folder Sightvantage is still there: $(cd "$sim" && find Sightvantage)"
after=$(user_files)
expected=$(printf '%s\n./Sightvantage2004.cfg\n./Sightvantage2004.cfg.bak\n./Sightvantage2004.log\n./Sightvantage2004.log.old\n' \
  "$before" | LC_ALL=C sort)
[ "$after" = "$expected" ] || fail "left behind: $after (expected: $expected)"
cmp -s "$sim/Sightvantage2004.cfg" "$work/own.cfg" || fail "the uninstaller touched the key file"
for _ in $(seq 1 20); do
  run reg query "$uninstall_key" >/dev/null 2>&1 || break
  sleep 0.5
done
run reg query "$uninstall_key" >/dev/null 2>&1 && fail "still in the list of programs"
run reg query "$settings_key" >/dev/null 2>&1 || fail "the module's settings were removed"
run reg query "$sim_key" /v "EXE Path" >/dev/null || fail "the simulator's value was removed"

echo "uninstall (silent) asked to remove the settings"
run "$setup" /S || fail "setup before the second uninstall ended with $?"
printf 'x\r\n' >"$sim/Sightvantage2004.cfg.pre-1.0"
run "$sim/Sightvantage/Uninstall Sightvantage 2004.exe" /S /REMOVESETTINGS || fail "uninstaller ended with $?"
for _ in $(seq 1 120); do
  [ -e "$sim/Sightvantage" ] || break
  sleep 0.5
done
[ "$(user_files)" = "$before" ] || fail "removing the settings left: $(user_files) (expected: $before)"
for _ in $(seq 1 20); do
  run reg query "$settings_key" >/dev/null 2>&1 || break
  sleep 0.5
done
run reg query "$settings_key" >/dev/null 2>&1 && fail "the module's settings are still in the registry"
run reg query "$sim_key" /v "EXE Path" >/dev/null || fail "the simulator's value was removed"
echo "installer: folder decision, install, play, locked module, key files, reinstall and both uninstalls as expected"
