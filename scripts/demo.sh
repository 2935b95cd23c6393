#!/usr/bin/env bash
# Sets up the standalone demo installation beside the built program and starts it:
# the embedded database in build/bin/data, the demo workbooks imported and announced,
# the program's sounds and the review narration made into build/bin and build/bin/audio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYNTAVO_BUILD_DIR:-$root/build}
bash "$root/scripts/install-packages.sh" espeak-ng sox lame
bash "$root/scripts/build.sh"
bin="$build/bin"
audio="$bin/audio"
bash "$root/scripts/make-sounds.sh" "$bin" "$audio"
"$bin/syntavo-install" create-standalone "$bin"
for workbook in "$root"/content/*/*.yaml; do
  "$bin/syntavo-install" import "$workbook" --standalone "$bin"
done

# The program looks for sounds in its own folder unless "Audio Path" names another; point
# it at the demo's audio folder, but keep a folder that the user has chosen.
"$bin/syntavo-install" audio-folder "$audio"

echo "Demo installation ready in $bin/data."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical display is available: run it under Xvfb with  xvfb-run -a $bin/syntavo" >&2
  exit 1
fi
exec "$bin/syntavo"
