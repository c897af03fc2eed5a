#!/usr/bin/env bash
# The stand-in with the release's module in a Wine prefix of its own, set to
# Windows XP and then to Windows 10: the records must be the same. (Wine
# keeps every function under either setting, so this checks behaviour; the
# import allow-list is what proves loading on XP.)
#   test-windows-versions.sh STATE_DIR STANDIN.exe TREE SCENARIO
set -u
state=$1
standin=$2
tree=$3
scenario_in=$4
root=$(cd "$(dirname "$0")/.." && pwd)
winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }
"$root/scripts/wine-env.sh" start "$state" >/dev/null || { echo "no Wine environment"; exit 1; }
trap '"$root/scripts/wine-env.sh" stop "$state" >/dev/null' EXIT
status=0
for version in winxp win10; do
  sim=$state/sim
  rm -rf "$sim"
  mkdir -p "$sim"
  cp -r "$tree/Modules" "$tree/Sightvantage" "$sim/"
  # Every run starts from an empty key of the module's.
  { echo registry-clear; cat "$scenario_in"; } >"$state/scenario.txt"
  "$root/scripts/wine-run.sh" "$state" winecfg /v "$version" </dev/null >/dev/null 2>&1
  got=$("$root/scripts/wine-run.sh" "$state" winecfg /v </dev/null 2>/dev/null | tr -d '\r')
  [ "$got" = "$version" ] || { echo "the prefix says '$got', not $version"; status=1; }
  timeout 120 "$root/scripts/wine-run.sh" "$state" "$standin" "$(winpath "$sim")" "$(winpath "$state/scenario.txt")" \
    "$(winpath "$state/record-crlf.txt")" </dev/null >/dev/null 2>&1
  record=$state/record-$version.txt
  # Plays and stops carry the real time as well: its value is left out, the rest compared.
  tr -d '\r' <"$state/record-crlf.txt" 2>/dev/null |
    sed -E 's/^(sound (play|stop) .* t=[^ ]+) real=[0-9]+\.[0-9]{3}/\1 real=*/' >"$record"
  rm -f "$state/record-crlf.txt"
  [ "$(tail -n 1 "$record" 2>/dev/null)" = end ] || { echo "$version: the stand-in did not end"; status=1; }
  grep -qx 'load ok' "$record" || { echo "$version: the module did not load"; status=1; }
done
if ! diff "$state/record-winxp.txt" "$state/record-win10.txt"; then
  echo "the records differ between Windows XP and Windows 10"; status=1
fi
[ $status -eq 0 ] && echo "the same record on Windows XP and Windows 10 ($(wc -l <"$state/record-winxp.txt") lines)"
exit $status
