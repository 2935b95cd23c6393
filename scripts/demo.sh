#!/usr/bin/env bash
# Sets up the standalone demo installation beside the built program and starts it:
# the embedded database in build/bin/data, the demo workbooks imported and announced.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYNTAVO_BUILD_DIR:-$root/build}
bash "$root/scripts/install-packages.sh"
bash "$root/scripts/build.sh"
bin="$build/bin"
"$bin/syntavo-install" create-standalone "$bin"
for workbook in "$root"/content/*/*.yaml; do
  "$bin/syntavo-install" import "$workbook" --standalone "$bin"
done
echo "Demo installation ready in $bin/data."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical display is available: run it under Xvfb with  xvfb-run -a $bin/syntavo" >&2
  exit 1
fi
exec "$bin/syntavo"
