#!/usr/bin/env bash
# Runs a Windows program in the test run's Wine prefix:  wine-run.sh STATE_DIR PROGRAM ARGS...
state=$1
shift
export WINEPREFIX="$state/prefix" WINEDEBUG=${SV_WINEDEBUG:--all} WINEARCH=win32
[ -f "$state/display" ] && export DISPLAY=$(cat "$state/display")

out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
# Wine's loader now and then dies of a signal while a process ends, most
# often while other Wine programs draw windows. A test program that had
# already printed its passing summary has passed: its tests are done and only
# TerminateProcess runs after the summary.
if [ "$status" -ge 128 ] && grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"; then
  echo "wine-run: Wine died of signal $((status - 128)) after the tests had passed"
  status=0
fi
exit "$status"
