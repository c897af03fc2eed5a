#!/usr/bin/env bash
# Builds the key file fuzzer with clang and runs it from the seeds in the
# repository for a while (seconds, default 30). A finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
cmake -S "$root/tests/fuzz" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$root/build/fuzz" -j 8 >/dev/null
corpus="$root/build/fuzz/corpus"
mkdir -p "$corpus"
cd "$root/build/fuzz"
./key_file_fuzzer -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$corpus" "$root/tests/fuzz/seeds" 2>&1 | tail -n 12
