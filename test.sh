#!/usr/bin/env bash
# Sets up what is missing, builds both builds and runs every test: native
# (with sanitizers) and under Wine (the real DLL in the simulator stand-in).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc)
status=0
ctest --test-dir "$root/build/native" -j "$jobs" --output-on-failure || status=1
ctest --test-dir "$root/build/win32" -j "$jobs" --output-on-failure || status=1
# The fuzz targets as a smoke of about 30 seconds each (scripts/fuzz.sh).
"$root/scripts/fuzz.sh" 30 || status=1
exit $status
