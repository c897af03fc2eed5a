#!/usr/bin/env bash
# Builds the preset file reader's libFuzzer target with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs it from the seed files. Arguments
# go to libFuzzer; without any it runs for 30 seconds, e.g.
#   scripts/fuzz.sh -max_total_time=14400 -jobs=4
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/fuzz"
mkdir -p "$out/corpus"
shopt -s nullglob
# The portable code, against the fake seam (nothing of Windows).
sources=("$root"/src/{core,features,engine,input,sound,math,ui,host,settings}/*.cpp)
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/src" -I"$root/tests" "${sources[@]}" "$root/tests/fake/fake_platform.cpp" \
  "$root/tests/fuzz/preset_reader_fuzz.cpp" -o "$out/preset_reader_fuzz"
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(-max_total_time=30)
"$out/preset_reader_fuzz" "${args[@]}" -max_len=4096 "$out/corpus" "$root/tests/fuzz/preset_seeds"
