#!/usr/bin/env bash
# Plays scenarios in the stand-in with the built module, prints the summary
# of each, then renders the report (build/report/index.html, a folder per
# flight) with the module's frame cost from a short benchmark run:
#   demo-flights.sh SCENARIO...   (SV_BUILD_DIR: the win32 build)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SV_BUILD_DIR:-$root/build/win32}
report=${SV_REPORT_DIR:-$root/build/report}
tools=$root/tools/demo
renderer=$build/tools/render_views
python=/usr/bin/python3

status=0
folders=()
for scenario in "$@"; do
  [ -f "$scenario" ] || { echo "no scenario $scenario"; exit 1; }
  name=$(basename "$scenario" .txt)
  [ "$name" = default ] && name=tour
  folder=$report/$name
  rm -rf "$folder"
  mkdir -p "$folder"
  # The record the tools read: the scenario with the aircraft and each sound
  # buffer's file recorded (option lines count wherever they stand), played
  # from beside the scenario so that its relative paths still hold.
  asked=$(dirname "$scenario")/.tools-$$-$(basename "$scenario")
  { echo "option record-aircraft on"; echo "option record-sound-files on"; cat "$scenario"; } >"$asked"
  # What the sound device mixed, for the level of the captured sound.
  SV_SOUND_CAPTURE=$folder/capture.raw SV_BUILD_DIR=$build "$root/scripts/run-standin.sh" "$asked" >"$folder/record.txt"
  run=$?
  rm -f "$asked"
  title="$name ($(realpath --relative-to="$root" "$scenario" 2>/dev/null || echo "$scenario"))"
  "$python" "$tools/report.py" summary "$folder/record.txt" "$title" "$folder"
  summarised=$?
  if [ $run -ne 0 ] || [ $summarised -ne 0 ]; then
    crash=$(grep -m1 '^crash' "$folder/record.txt")
    case "$crash" in
      *Sightvantage2004*) echo "The module crashed in $name: $crash" ;;
      "") if grep -q 'did not finish' "$folder/record.txt"; then echo "The stand-in did not finish $name within 120 s"
          else echo "The stand-in failed on $name (exit code $run): see $folder/record.txt"; fi ;;
      *) echo "The host (the stand-in) crashed in $name: $crash" ;;
    esac
    status=1
  fi
  folders+=("$folder")
done
# The module's frame cost: a short run of the benchmark's scenes.
"$python" "$tools/framecost.py" scenario "$root/standin/scenarios/benchmark.txt" "$report/frame-cost-scenario.txt" 200
SV_BUILD_DIR=$build "$root/scripts/run-standin.sh" "$report/frame-cost-scenario.txt" >"$report/frame-cost-record.txt" ||
  status=1
"$python" "$tools/framecost.py" summary "$report/frame-cost-record.txt" "$report/frame-cost.txt" || status=1
echo "Report: $report/index.html (rendering the plots and videos now)"
for folder in "${folders[@]}"; do
  gif=""
  [ "$(basename "$folder")" = tour ] && gif=--gif
  "$python" "$tools/report.py" render "$folder" "$renderer" $gif || { echo "rendering $folder failed"; status=1; }
done
"$python" "$tools/report.py" index "$report" || status=1
[ $status -eq 0 ] && echo "Report ready: open $report/index.html in a browser (file://$report/index.html)"
exit $status
