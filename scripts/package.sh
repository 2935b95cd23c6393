#!/usr/bin/env bash
# Makes the Debian packages syntavo and syntavo-server from the build in build/ (or
# $SYNTAVO_BUILD_DIR), built first if need be: the program's sounds and the narration, then
# CPack from the built files, with nothing compiled twice. The packages land in
# build/packages: syntavo_VERSION_amd64.deb and syntavo-server_VERSION_amd64.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYNTAVO_BUILD_DIR:-$root/build}
bash "$root/scripts/install-packages.sh"
bash "$root/scripts/build.sh"
cmake --build "$build" --target syntavo_sounds
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$build/packages" >"$build/cpack.log") ||
  { cat "$build/cpack.log" >&2; exit 1; }
rm -rf "$build/packages/_CPack_Packages"
ls -1 "$build/packages"/*.deb
