#!/usr/bin/env bash
# Runs the benchmarks against SQLite and a throwaway PostgreSQL server; the student-action
# table and its target checks come next, the reports' district last.
# Usage: bench/run.sh BUILD_DIR [--quick] [benchmark flags]
#   --quick (or SYNTAVO_BENCH_QUICK=1): the small tables only, about a minute in all.
#   SYNTAVO_BENCH_REPORTS=0 leaves out the reports' district (its full run takes about half
#   an hour and 5 GB of disk).
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR [--quick] [benchmark flags]}
shift
quick=${SYNTAVO_BENCH_QUICK:-0}
flags=()
for arg in "$@"; do
    if [[ $arg == --quick ]]; then
        quick=1
    else
        flags+=("$arg")
    fi
done
here=$(cd "$(dirname "$0")" && pwd)
pgdir="$build/pgbench"
bash "$here/../tests/support/pg-test-server.sh" start "$pgdir"
trap 'bash "$here/../tests/support/pg-test-server.sh" stop "$pgdir"' EXIT
export SYNTAVO_TEST_PG_DIR="$pgdir"
if [[ $quick == 1 ]]; then
    "$build/bin/bench_user_scores" --benchmark_filter='/1000$' "${flags[@]}"
    "$build/bin/bench_open_workbook" --benchmark_filter='/0$' "${flags[@]}"
else
    "$build/bin/bench_user_scores" "${flags[@]}"
    "$build/bin/bench_open_workbook" "${flags[@]}"
fi
status=0
SYNTAVO_BENCH_QUICK=$quick "$build/bin/bench_actions" || status=$?
if [[ ${SYNTAVO_BENCH_REPORTS:-1} != 0 ]]; then
    SYNTAVO_BENCH_QUICK=$quick "$build/bin/bench_reports" || status=$?
fi
exit "$status"
