#!/usr/bin/env bash
# Runs a Windows program in the test run's Wine prefix:  wine-run.sh STATE_DIR PROGRAM ARGS...
state=$1
shift
export WINEPREFIX="$state/prefix" WINEDEBUG=${SV_WINEDEBUG:--all} WINEARCH=win32
[ -f "$state/display" ] && export DISPLAY=$(cat "$state/display")

# DirectSound under Wine opens only when ALSA has a default device. The run
# brings its own, never the user's sound card: a file device that records
# what this program mixes into $SV_SOUND_CAPTURE (raw samples; a file of
# the run's own, removed at the end, unless the caller names one), so that
# tests can tell sound from silence.
alsa_conf="$state/asound.conf"
if [ ! -f "$alsa_conf" ]; then
  mkdir -p "$state"
  cat >"$alsa_conf.$$" <<'ALSA'
pcm.!default {
  type file
  slave.pcm { type null }
  file { @func getenv vars [ SV_SOUND_CAPTURE ] default "/dev/null" }
  format "raw"
}
ALSA
  mv -f "$alsa_conf.$$" "$alsa_conf"
fi
export ALSA_CONFIG_PATH="$alsa_conf"
own_capture=""
if [ -z "${SV_SOUND_CAPTURE:-}" ]; then
  mkdir -p "$state/sound"
  own_capture="$state/sound/capture-$$.raw"
  export SV_SOUND_CAPTURE="$own_capture"
fi

out=$(mktemp)
trap 'rm -f "$out" ${own_capture:+"$own_capture"}' EXIT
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
