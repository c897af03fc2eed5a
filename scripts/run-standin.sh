#!/usr/bin/env bash
# Runs one scenario of the simulator stand-in with the built module under
# Wine and prints the record:  run-standin.sh [scenario]
# (default standin/scenarios/default.txt; the build folder is build/win32,
# or $SV_BUILD_DIR; the Wine state folder $SV_WINE_STATE, or build/win32/wine;
# the module its Sightvantage2004.dll, or $SV_MODULE).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SV_BUILD_DIR:-$root/build/win32}
scenario=$(realpath "${1:-$root/standin/scenarios/default.txt}")
state=${SV_WINE_STATE:-$build/wine}
standin=$build/standin/standin.exe
module=${SV_MODULE:-$build/Sightvantage2004.dll}

for f in "$standin" "$module" "$scenario"; do
  [ -f "$f" ] || { echo "missing $f (build first: scripts/build.sh)"; exit 1; }
done

# Wine shows the Linux root as drive Z:.
winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }

run=$build/standin-run
rm -rf "$run"
mkdir -p "$run/Modules"
cp "$module" "$run/Modules/Sightvantage2004.dll"
# The effect sounds where the module looks for them, as in a real install.
[ -d "$build/Sightvantage" ] && cp -r "$build/Sightvantage" "$run/"

"$root/scripts/wine-env.sh" start "$state" >/dev/null || exit 1
timeout 120 "$root/scripts/wine-run.sh" "$state" "$standin" \
  "$(winpath "$run")" "$(winpath "$scenario")" "$(winpath "$run/record.txt")" 2>/dev/null
status=$?
"$root/scripts/wine-env.sh" stop "$state" >/dev/null

cat "$run/record.txt" 2>/dev/null || echo "no record"
[ $status -eq 124 ] && echo "standin did not finish within 120 s"
exit $status
