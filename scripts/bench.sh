#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers, and runs them.
#   bench.sh [--floors [rounds]] [benchmark options]
# --floors: only the surface search and the traffic step beside their
# floors, with the ratios (scripts/bench-floors.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_USE_SANITIZERS=OFF >/dev/null
cmake --build "$root/build/bench" --target sv_benchmarks -j "$(nproc)"
if [ "${1:-}" = --floors ]; then
  shift
  exec "$root/scripts/bench-floors.sh" "$root/build/bench/sv_benchmarks" "${1:-5}" 0.2
fi
"$root/build/bench/sv_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
