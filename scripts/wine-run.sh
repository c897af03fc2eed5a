#!/usr/bin/env bash
# Runs a Windows program in the test run's Wine prefix:  wine-run.sh STATE_DIR PROGRAM ARGS...
state=$1
shift
export WINEPREFIX="$state/prefix" WINEDEBUG=${SV_WINEDEBUG:--all} WINEARCH=win32
[ -f "$state/display" ] && export DISPLAY=$(cat "$state/display")
exec wine "$@"
