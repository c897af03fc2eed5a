#!/usr/bin/env bash
# Runs the unit tables in their dump mode in both builds (native, and the
# 32-bit unit test program under Wine) and lists every computed value whose
# bits differ:  compare-values.sh [gtest filter]
# Both builds must be built (scripts/build.sh). Outputs: build/values/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
filter=${1:-'Geodesy.*:ViewMath.*:MathLibrary.*'}
out="$root/build/values"
state="$root/build/win32/wine"
mkdir -p "$out"
SV_DUMP_VALUES=1 "$root/build/native/sv_unit_tests" --gtest_filter="$filter" | grep '^value|' >"$out/native.txt"
"$root/scripts/wine-env.sh" start "$state" >/dev/null
trap '"$root/scripts/wine-env.sh" stop "$state" >/dev/null' EXIT
SV_DUMP_VALUES=1 "$root/scripts/wine-run.sh" "$state" "$root/build/win32/sv_unit_tests.exe" --gtest_filter="$filter" |
  tr -d '\r' | grep '^value|' >"$out/win32.txt"
# Fields: value|table|case|field|bits|decimal
awk -F'|' '
  NR == FNR { native[$2 "|" $3 "|" $4] = $5 "|" $6; next }
  {
    key = $2 "|" $3 "|" $4; total++
    if (!(key in native)) { print "only in the 32-bit build: " key; differ++; next }
    split(native[key], n, "|")
    if (n[1] != $5) { printf "%s\n  native %s %s\n  32-bit %s %s\n", key, n[1], n[2], $5, $6; differ++ }
  }
  END { printf "%d values, %d differ\n", total, differ }' "$out/native.txt" "$out/win32.txt" | tee "$out/differences.txt"
