#!/usr/bin/env bash
# Builds Syntavo and runs every test, the PostgreSQL ones on a throwaway server that the
# test run starts and stops itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYNTAVO_BUILD_DIR:-$root/build}
bash "$root/scripts/install-packages.sh"
bash "$root/scripts/build.sh"
cd "$build"
# Most tests wait on servers, child processes and timers more than they compute, so twice as
# many run at once as there are processors.
ctest --output-on-failure -j"$(($(nproc) * 2))"
bash "$root/scripts/fuzz-replay.sh"
