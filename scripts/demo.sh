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
if [ -x "$bin/syntavo" ]; then
  exec "$bin/syntavo"
fi
echo "Demo installation ready in $bin/data (the program itself is not built yet)."
