#!/usr/bin/env bash
# Sets up what is missing, builds the module (quietly), plays a demo flight in
# the simulator stand-in under Wine and prints what each feature did; then
# renders the report with plots and videos into build/report.
#   ./run.sh              the tour (standin/scenarios/default.txt)
#   ./run.sh FILE         another scenario, the same way
#   ./run.sh --all        every demo flight
#   ./run.sh --record FILE   the raw record of a scenario
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" || exit 1
mkdir -p "$root/build"
log=$root/build/build.log
if ! "$root/scripts/build.sh" >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "The build failed; the whole output is in $log"
  exit 1
fi
case "${1:-}" in
  --record) exec "$root/scripts/run-standin.sh" "${2:-}" ;;
  --all) set -- "$root"/standin/scenarios/{default,flyby,approach,cockpit,traffic,walk,motion}.txt ;;
  "") set -- "$root/standin/scenarios/default.txt" ;;
esac
exec "$root/scripts/demo-flights.sh" "$@"
