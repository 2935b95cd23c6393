#!/usr/bin/env bash
# The long run of the crash-safety test, outside CI: the scoring worker is killed KILLS times
# (10,000 unless given) on one SQLite database, with the same checks after every kill as the
# 200 kills that CTest runs. It runs at the lowest priority and prints the seed first, every
# thousandth kill as it passes, and the totals at the end.
#   scripts/crash-long-run.sh [KILLS] [BUILD_DIR]
# SYNTAVO_CRASH_SEED=<n> repeats a run. The test must be built: cmake --build BUILD_DIR
# --target test_crash_safety.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-10000}
build=${2:-${SYNTAVO_BUILD_DIR:-$root/build}}

export QT_QPA_PLATFORM=offscreen SYNTAVO_SOURCE_DIR="$root" SYNTAVO_CRASH_KILLS="$kills"
# Qt's test watchdog ends a test function after five minutes; give the run a day.
export QTEST_FUNCTION_TIMEOUT=86400000
exec nice -n 19 "$build/bin/test_crash_safety" killedWorkerLosesNothing
