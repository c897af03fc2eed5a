#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for
# the given number of seconds (default 30) on its corpus in build/fuzz.
# For a long run: scripts/fuzz.sh 36000 (ten hours); -jobs/-workers can be
# passed after the seconds, e.g. scripts/fuzz.sh 36000 -jobs=4 -workers=4.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSV_FUZZ=ON >/dev/null
targets=()
for source in "$root"/tests/fuzz/*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --target "${targets[@]}" -j 8
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds="$root/tests/fuzz/seeds/$target"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  # A hang shows as a timeout; a crash or a sanitizer report ends the run.
  "$build/$target" "$corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" -print_final_stats=1 "$@" 2>&1 | tail -n 12
  test "${PIPESTATUS[0]}" -eq 0
done
