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
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Orvendel/VI2003.ini"
python3 - "$settings" "$audio/" <<'PY'
import os, re, sys
path, folder = sys.argv[1], sys.argv[2]
lines = open(path, encoding='utf-8').read().splitlines() if os.path.exists(path) else []
section, general_at = None, None
for i, line in enumerate(lines):
    header = re.match(r'^\s*\[(.*)\]\s*$', line)
    if header:
        section = header.group(1)
        if section == 'General':
            general_at = i
    elif section in (None, 'General') and re.match(r'^\s*Audio%20Path\s*=\s*\S', line):
        sys.exit(0)
    elif section in (None, 'General') and re.match(r'^\s*Audio%20Path\s*=', line):
        lines[i] = None
lines = [line for line in lines if line is not None]
value = 'Audio%20Path="' + folder.replace('\\', '\\\\').replace('"', '\\"') + '"'
if general_at is None:
    lines = ['[General]', value, ''] + lines
else:
    general_at = lines.index('[General]') if '[General]' in lines else general_at
    lines.insert(general_at + 1, value)
os.makedirs(os.path.dirname(path), exist_ok=True)
open(path, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
print(f'Audio Path set to {folder} in {path}')
PY

echo "Demo installation ready in $bin/data."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical display is available: run it under Xvfb with  xvfb-run -a $bin/syntavo" >&2
  exit 1
fi
exec "$bin/syntavo"
