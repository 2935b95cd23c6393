#!/usr/bin/env bash
# The start-up benchmark: the program against a bare Qt window under Xvfb with openbox.
# Usage: bench/startup/run.sh [BUILD_DIR] [--runs N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
shift || true
bash "$root/scripts/install-packages.sh" openbox python3-xlib
cmake --build "$build" -j"$(nproc)" --target syntavo syntavo-install bench_bare_window >/dev/null
# Debian's own Python has the X library; a python3 earlier on the PATH may not.
exec /usr/bin/python3 "$here/startup.py" "$build" --source "$root" "$@"
