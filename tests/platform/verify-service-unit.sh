#!/bin/bash
# Checks the discovery service unit with systemd's own reader, the program path pointed
# at the built program: verify-service-unit.sh SYSTEMD_ANALYZE UNIT_FILE PROGRAM
set -euo pipefail
analyze=$1 unit=$2 program=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|/usr/local/bin/syntavo-discovery-responder|$program|" "$unit" >"$dir/$(basename "$unit")"
grep -q "^ExecStart=$program " "$dir/$(basename "$unit")"
output=$("$analyze" verify "$dir/$(basename "$unit")" 2>&1) || { echo "$output"; exit 1; }
# verify reports some problems as warnings and still succeeds.
if [ -n "$output" ]; then
  echo "$output"
  exit 1
fi
