#!/usr/bin/env bash
# What the module costs per frame where it runs: plays a benchmark scenario
# (standin/scenarios/benchmark.txt unless given) in the stand-in under Wine
# and prints the figures of its measure-frames lines, one line per scene.
#   frame-cost.sh [--steps] [--cold] [scenario]
# --steps: with the measuring build of the module (configured and built in
# build/win32-measuring), which also times its steps inside the frame and,
# beside the surface search and the traffic step, their floors (bare loops
# over the same data) and the ratio of the medians.
# --cold: every measure-frames line in the cold mode (64 MB touched before
# every timed frame, and in the measuring build before each step and its
# floor).
# The module's own cost is its frame message's round trip minus that of the
# same message with two empty hooks (nullhooks.dll), blocks taking turns in
# one run; figures move with the machine's load.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
steps=0
cold=0
while [ $# -gt 0 ]; do
  case $1 in
    --steps) steps=1 ;;
    --cold) cold=1 ;;
    *) break ;;
  esac
  shift
done
scenario=${1:-$root/standin/scenarios/benchmark.txt}
if [ $cold -eq 1 ]; then
  # The same scenario with "cold on" in every measure-frames line, beside it
  # so that its relative paths still hold.
  coldScenario=$(dirname "$scenario")/.cold-$$-$(basename "$scenario")
  sed -E 's/^(measure-frames +[0-9]+)/\1 cold on/' "$scenario" >"$coldScenario" || exit 1
  trap 'rm -f "$coldScenario"' EXIT
  scenario=$coldScenario
fi
build=${SV_BUILD_DIR:-$root/build/win32}

if [ $steps -eq 1 ]; then
  measuring=$root/build/win32-measuring
  cmake -S "$root" -B "$measuring" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DSV_MEASURING_MODULE=ON >/dev/null || exit 1
  cmake --build "$measuring" --target Sightvantage2004Measuring >/dev/null || exit 1
  export SV_MODULE=$measuring/Sightvantage2004-measuring.dll
fi

record=$(SV_BUILD_DIR=$build "$root/scripts/run-standin.sh" "$scenario")
status=$?
lines=$(echo "$record" | tr -d '\r' | grep -E '^frame-(cost|steps) ')
if [ -z "$lines" ]; then
  echo "$record" | grep -E '^(error|stopped|crash|missing|no record)' | head -5
  echo "no frame-cost line in the record"
  exit 1
fi

echo "Frame cost of the module under Wine, microseconds per frame message (median / 99th percentile):"
echo "$lines" | awk '
  function f(key,   i, kv) {
    for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) return kv[2] }
    return "?"
  }
  $1 == "frame-cost" {
    printf "  %-8s %s module %s / %s (%s%% of a 60 Hz frame); round trip %s with the module, %s with null hooks, %s without hooks\n",
      f("label"), f("mode"), f("own-median-us"), f("own-p99-us"), f("own-frame-pct"),
      f("module-median-us"), f("null-hooks-median-us"), f("none-median-us")
  }
  $1 == "frame-steps" {
    line = sprintf("  %-8s %s inside the module:", f("label"), f("mode"))
    n = split("frame traffic-step traffic-list traffic-floor surface-search surface-floor", names, " ")
    for (i = 1; i <= n; i++)
      if (f(names[i] "-frames") + 0 > 0)
        line = line sprintf(" %s %s / %s", names[i], f(names[i] "-median-us"), f(names[i] "-p99-us"))
    if (f("traffic-floor-frames") + 0 > 0) line = line sprintf("; traffic step / floor %s", f("traffic-ratio"))
    if (f("surface-floor-frames") + 0 > 0) line = line sprintf("; surface search / floor %s", f("surface-ratio"))
    line = line sprintf("; floor mismatches %s of %s", f("floor-mismatches"), f("floor-runs"))
    print line
  }'
exit $status
