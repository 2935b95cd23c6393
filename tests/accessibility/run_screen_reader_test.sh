#!/usr/bin/env bash
# Starts the real program as a screen-reader user has it: a standalone installation of the
# demo workbooks, an X server with a window manager, a private D-Bus session with the
# accessibility bus, and Qt's accessibility switched on; then screen_reader_run.py drives it
# with the keyboard and reads it through AT-SPI.
# Usage: run_screen_reader_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
source_dir=$2
work=$(mktemp -d /tmp/syntavo-screen-reader.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program finds its data folder beside its own file.
mkdir -p "$work/program" "$work/home"
cp "$bin/syntavo" "$bin/libsyntavo-print.so" "$work/program/"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
"$bin/syntavo-install" create-standalone "$work/program" >/dev/null
for workbook in "$source_dir"/content/*/*.yaml; do
  "$bin/syntavo-install" import "$workbook" --standalone "$work/program" >/dev/null
done

# A display of our own: Xvfb picks a free number and tells it.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 15 display <&"$displayfd"
export DISPLAY=:$display
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$0/bus.log" 2>&1 &
  bus=$!
  sleep 1
  "$0/program/syntavo" >"$0/program.log" 2>&1 &
  program=$!
  status=0
  /usr/bin/python3 "$1/tests/accessibility/screen_reader_run.py" "$1/content" "$1" || status=$?
  kill $program $bus 2>/dev/null || true
  if [ $status -ne 0 ]; then echo "--- the program said:"; cat "$0/program.log"; fi
  exit $status' "$work" "$source_dir"
