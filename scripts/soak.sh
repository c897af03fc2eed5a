#!/usr/bin/env bash
# Long runs of the built module in the simulator stand-in, with a summary.
#   soak.sh [SEED] [FRAMES]       a seeded flight of FRAMES frames (1000000,
#                                 about ten minutes) with every feature in use
#                                 and presets saved and loaded through the
#                                 file dialogs
#   soak.sh load-unload [ROUNDS]  the module loaded and unloaded ROUNDS times
#                                 (200) in one process: handles, file
#                                 descriptors and memory a round
# Runs in a Wine prefix of its own (build/win32/soak-wine), so a test run
# in the same build is not disturbed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SV_BUILD_DIR:-$root/build/win32}
standin=$build/standin/standin.exe
module=$build/Sightvantage2004.dll
for f in "$standin" "$module"; do
  [ -f "$f" ] || { echo "missing $f (build first: scripts/build.sh)"; exit 1; }
done
winpath() { echo "Z:$(echo "$1" | tr '/' '\\')"; }

state=$build/soak-wine
run=$build/soak-run
rm -rf "$run"
mkdir -p "$run/Modules" "$build/tools"
cp "$module" "$run/Modules/"
[ -d "$build/Sightvantage" ] && cp -r "$build/Sightvantage" "$run/"
"$root/scripts/wine-env.sh" start "$state" >/dev/null 2>&1 || exit 1
trap '"$root/scripts/wine-env.sh" stop "$state" >/dev/null 2>&1' EXIT

# Samples the stand-in's open file descriptors and resident memory (kB).
sample() {
  local job=$1 out=$2 p q
  : >"$out"
  while kill -0 "$job" 2>/dev/null; do
    p=""
    for q in $(pgrep -x standin.exe); do
      { tr '\0' ' ' <"/proc/$q/cmdline"; } 2>/dev/null | grep -q 'soak-run' && p=$q
    done
    [ -n "$p" ] && { echo "$(ls "/proc/$p/fd" | wc -l) $(awk '/VmRSS/{print $2}' "/proc/$p/status")"; } 2>/dev/null >>"$out"
    sleep 0.25
  done
}

play() {
  "$root/scripts/wine-run.sh" "$state" "$standin" "$(winpath "$run")" "$(winpath "$run/scenario.txt")" \
    "$(winpath "$run/record.txt")" >/dev/null 2>&1 &
  local job=$!
  sample "$job" "$run/samples.txt"
  wait "$job"
  echo "exit code $?"
}

if [ "${1:-}" = load-unload ]; then
  rounds=${2:-200}
  warm=10
  {
    echo "option record-views off"
    echo "option record-tower off"
    echo "registry-set InternalViewActive 1"  # the sound device is made in each round
    echo "sleep 3000"
    echo "repeat $warm"; echo "load"; echo "frames 60 dt 0.1"; echo "unload"; echo "end-repeat"
    echo "record-resources"
    echo "sleep 3000"
    echo "repeat $((rounds - warm))"; echo "load"; echo "frames 60 dt 0.1"; echo "unload"; echo "end-repeat"
    echo "record-resources"
    echo "sleep 3000"
  } >"$run/scenario.txt"
  play
  # The descriptors while the stand-in sleeps: before, after the first
  # rounds, at the end (runs of at least 2 s of one value).
  plateaus=$(awk '{ if ($1 == last) n++; else { if (n >= 8) print last; n = 1; last = $1 } } END { if (n >= 8) print last }' \
    "$run/samples.txt" | tr '\n' ' ')
  set -- $plateaus
  grep '^resources' "$run/record.txt" | awk -v rounds=$((rounds - warm)) -v f0="${2:-0}" -v f1="${3:-0}" '
    { split($2, m, "="); split($3, h, "="); kb[NR] = m[2]; hd[NR] = h[2] }
    END {
      printf "rounds %d after %s: %.2f handles, %.2f file descriptors, %.1f kB a round\n", rounds, "warm-up",
        (hd[2] - hd[1]) / rounds, (f1 - f0) / rounds, (kb[2] - kb[1]) / rounds
    }'
  echo "descriptor plateaus: $plateaus"
  exit 0
fi

seed=${1:-1}
frames=${2:-1000000}
c++ -O2 -std=c++17 -o "$build/tools/make_soak_scenario" "$root/tools/soak/make_soak_scenario.cpp" || exit 1
"$build/tools/make_soak_scenario" "$seed" "$frames" dialogs "$run/Sightvantage2004.cfg" >"$run/scenario.txt" || exit 1
cp "$run/Sightvantage2004.cfg" "$run/keys-before.cfg"
echo "seed $seed, $frames frames: $run"
start=$(date +%s)
play
echo "took $(($(date +%s) - start)) s"
record=$run/record.txt
echo "last line: $(tail -n 1 "$record")"
echo "frames: $(grep -c '^frame ' "$record")"
echo "crash lines: $(grep -c '^crash' "$record")"
echo "view, walker and tower lines: $(grep -cE '^(view|tower|walker|g3d-matrix)' "$record"), NaN or infinite among them: $(grep -E '^(view|tower|walker|g3d-matrix)' "$record" | grep -cE 'nan|inf')"
echo "file dialogs: $(grep -c '^file-dialog typed' "$record")"
grep '^resources' "$record" | awk '
  { split($2, m, "="); split($3, h, "="); kb[NR] = m[2]; hd[NR] = h[2] }
  END { if (NR >= 2) printf "from the first resources line to the last: %+d kB, %+d handles (%d lines)\n",
        kb[NR] - kb[1], hd[NR] - hd[1], NR }'
cmp -s "$run/keys-before.cfg" "$run/Sightvantage2004.cfg" && echo "key file: unchanged" || echo "key file: CHANGED"
echo "settings: $(grep -c '^registry [A-Za-z]*=' "$record") values at the end"
