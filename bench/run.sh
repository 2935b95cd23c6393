#!/usr/bin/env bash
# Runs the benchmarks against SQLite and a throwaway PostgreSQL server.
# Usage: bench/run.sh BUILD_DIR [benchmark flags]
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR [benchmark flags]}
shift
here=$(cd "$(dirname "$0")" && pwd)
pgdir="$build/pgbench"
bash "$here/../tests/support/pg-test-server.sh" start "$pgdir"
trap 'bash "$here/../tests/support/pg-test-server.sh" stop "$pgdir"' EXIT
SYNTAVO_TEST_PG_DIR="$pgdir" "$build/bin/bench_user_scores" "$@"
SYNTAVO_TEST_PG_DIR="$pgdir" "$build/bin/bench_open_workbook" "$@"
