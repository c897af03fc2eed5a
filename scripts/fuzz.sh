#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/*.cpp) with clang, ASan and UBSan
# and runs each for the given number of seconds (default 30) on its corpus
# in build/fuzz, seeded from tests/fuzz/seeds/<target>. A crash, a sanitizer
# report or a hang fails the run. For a long run: scripts/fuzz.sh 36000
# (ten hours); further libFuzzer flags may follow, e.g. -jobs=4 -workers=4.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
build="$root/build/fuzz"
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 8 >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log"; exit 1; }
for source in "$root"/tests/fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds="$root/tests/fuzz/seeds/$target"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "fuzz: $target"
  "$build/$target" "$corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" -print_final_stats=1 "$@" 2>&1 | tail -n 12
  test "${PIPESTATUS[0]}" -eq 0
done
