#!/usr/bin/env bash
# Sets up what is missing, builds the module and runs it in the simulator
# stand-in under Wine with the default scenario, printing what it did.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/scripts/run-standin.sh" "$@"
