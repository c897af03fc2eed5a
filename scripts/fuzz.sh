#!/usr/bin/env bash
# Builds the file reader fuzzers with clang (libFuzzer, ASan, UBSan) and runs
# each from the seeds in the repository for a while (seconds each, default
# 30). A finding fails the run. Further arguments go to libFuzzer, e.g.
#   scripts/fuzz.sh 14400 -jobs=4
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
out="$root/build/fuzz"
cmake -S "$root/tests/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j 8 >/dev/null
run() {
  local fuzzer=$1 seeds=$2 maxLen=$3
  shift 3
  mkdir -p "$out/corpus-$fuzzer"
  (cd "$out" && "./$fuzzer" -max_total_time="$seconds" -max_len="$maxLen" -print_final_stats=1 "$@" \
     "$out/corpus-$fuzzer" "$root/tests/fuzz/$seeds" 2>&1 | tail -n 12)
}
run key_file_fuzzer seeds 65536 "$@"
run preset_reader_fuzz preset_seeds 4096 "$@"
