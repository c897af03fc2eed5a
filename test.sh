#!/usr/bin/env bash
# Sets up what is missing, builds both builds and runs every test: native
# (with sanitizers) and under Wine (the real DLL in the simulator stand-in),
# then a short fuzzing run of the file readers.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc)
status=0
ctest --test-dir "$root/build/native" -j "$jobs" --output-on-failure || status=1
ctest --test-dir "$root/build/win32" -j "$jobs" --output-on-failure || status=1
# The file readers and the surface search under libFuzzer, 20 s each: any finding fails.
"$root/scripts/fuzz.sh" 20 || status=1
exit $status
