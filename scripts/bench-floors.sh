#!/usr/bin/env bash
# Runs the surface search and the traffic step beside their floors in the
# native benchmarks, rounds interleaved at random, and prints per pair the
# median and range of each and the ratio of the medians. Fails only when a
# figure is missing or not finite (no thresholds: native figures go through
# the fake seam and are information only).
#   bench-floors.sh BENCHMARKS [rounds [min-time-seconds]]
set -euo pipefail
bench=$1
rounds=${2:-5}
minTime=${3:-0.05}
csv=$("$bench" --benchmark_filter='^BM_(FindWalkerSurface|TrafficStep512)(Floor)?/' \
  --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time="$minTime" --benchmark_format=csv 2>/dev/null)
echo "Native benchmarks beside their floors, $rounds interleaved rounds, microseconds: median [range]"
echo "$csv" | awk -F, -v rounds="$rounds" '
  NR == 1 { next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|median|stddev|cv)$/) next
    t = $3 + 0
    if ($5 != "us") { if ($5 == "ns") t /= 1000; else if ($5 == "ms") t *= 1000 }
    n[name]++; v[name, n[name]] = t
    if (!(name in lo) || t < lo[name]) lo[name] = t
    if (!(name in hi) || t > hi[name]) hi[name] = t
  }
  function median(k,   i, j, m, a, x) {
    m = n[k]
    for (i = 1; i <= m; i++) a[i] = v[k, i]
    for (i = 2; i <= m; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  function finite(x) { return x == x && x > 0 && x < 1e300 }
  END {
    bad = 0; pairs = 0
    for (k in n) {
      if (k ~ /Floor\//) continue
      f = k; sub(/\//, "Floor/", f)
      if (!(f in n)) { printf "  %s: no floor figures\n", k; bad = 1; continue }
      a = median(k); b = median(f); r = b > 0 ? a / b : -1
      printf "  %-32s %10.1f [%.1f-%.1f]  floor %10.1f [%.1f-%.1f]  ratio %.2f\n", k, a, lo[k], hi[k], b, lo[f], hi[f], r
      if (!finite(a) || !finite(b) || !finite(r)) bad = 1
      pairs++
    }
    if (pairs == 0) { print "  no benchmark ran"; bad = 1 }
    exit bad
  }' | sort
exit "${PIPESTATUS[1]}"
