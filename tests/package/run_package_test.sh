#!/usr/bin/env bash
# Installs the Debian packages as a school's technician does (apt-get install, dependencies
# from the registry), checks them with desktop-file-validate, appstreamcli and lintian,
# starts /usr/bin/syntavo as a new user under Xvfb, sets the computer up with the demo
# workbooks from the first-run page and reaches the workbook list; then removes the packages
# and the user and checks that nothing of them is left.
#
# It changes the machine (packages, a user), so it runs as root and only when asked:
# scripts/test.sh runs it in CI. By hand: bash scripts/package.sh, then
#   SYNTAVO_PACKAGE_TEST=1 bash tests/package/run_package_test.sh build/packages
set -euo pipefail
packages=$(realpath -- "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ] || [ "${SYNTAVO_PACKAGE_TEST:-}" != 1 ]; then
  echo "run_package_test: skipped (needs root and SYNTAVO_PACKAGE_TEST=1: it installs packages)"
  exit 0
fi
program_deb=$(ls "$packages"/syntavo_*_amd64.deb)
server_deb=$(ls "$packages"/syntavo-server_*_amd64.deb)
work=$(mktemp -d /tmp/syntavo-package-test.XXXXXX)
user=syntavo-pkg-$$
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "== $*"; }

# Ends what the throwaway user still runs (the accessibility bus's registry may outlive its
# session), each by its process id.
end_user_processes() {
  ps -o pid= -u "$user" 2>/dev/null | xargs -r kill 2>/dev/null || true
}
cleanup() {
  end_user_processes
  id "$user" >/dev/null 2>&1 && userdel -r "$user" 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq syntavo syntavo-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# What is in the system's folders before, so that what the packages leave shows after.
snapshot() { find /usr /etc /opt -xdev 2>/dev/null | sort; }
snapshot >"$work/before"
dpkg-query -W -f='${Package}\n' | sort >"$work/packages-before"

step "lintian"
# Errors fail; warnings are listed and known (CHANGELOG.md's packaging notes say why each stays).
lintian --tag-display-limit 0 "$program_deb" "$server_deb" | tee "$work/lintian" || true
! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"

step "apt-get install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$program_deb" "$server_deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; exit 1; }
dpkg-query -L syntavo syntavo-server | sort -u >"$work/listed"

step "desktop-file-validate (says nothing when the entry is clean)"
desktop-file-validate /usr/share/applications/org.syntavo.Syntavo.desktop || fail "desktop entry"
step "appstreamcli validate"
appstreamcli validate --no-net /usr/share/metainfo/org.syntavo.Syntavo.metainfo.xml ||
  fail "AppStream metadata"

step "versions"
version=$(dpkg-query -W -f='${Version}' syntavo)
said=$(/usr/bin/syntavo-install --version 2>&1)
[ "$said" = "syntavo-install $version" ] || fail "syntavo-install --version said '$said', package $version"
said=$(/usr/bin/syntavo-discovery-responder --version 2>&1)
[ "$said" = "syntavo-discovery-responder $version" ] || fail "responder --version said '$said'"
for page in syntavo syntavo-install syntavo-discovery-responder setup-school-server.sh; do
  man -w "$page" >/dev/null 2>&1 || fail "no manual page $page"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -s "/usr/share/icons/hicolor/${size}x${size}/apps/org.syntavo.Syntavo.png" ] || fail "no $size px icon"
done

step "first start as a new user"
cd "$work" # the user may not enter the folder this ran from
useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
# The user reads the driver from a folder of its own: the source tree may be private.
chmod 755 "$work"
mkdir "$work/helpers"
cp "$source_dir/tests/package/package_run.py" "$source_dir/tests/accessibility/atspi.py" \
  "$source_dir/tests/accessibility/screen_reader_run.py" "$work/helpers/"
chmod -R a+rX "$work/helpers"
set +e
runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" USER="$user" LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$home/run" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  bash -c '
  set -u
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  log=$HOME/logs; mkdir -p "$log"
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$log/xvfb.log" 2>&1 &
  xvfb=$!
  read -r -t 15 display <&"$displayfd"
  export DISPLAY=:$display
  openbox >"$log/openbox.log" 2>&1 &
  wm=$!
  dbus-run-session -- bash -c "
    /usr/libexec/at-spi-bus-launcher --launch-immediately >\"$log/bus.log\" 2>&1 &
    bus=\$!
    sleep 1
    /usr/bin/syntavo >\"$log/program.log\" 2>&1 &
    program=\$!
    status=0
    /usr/bin/python3 \"$0\" \"$1\" /usr/share/syntavo/content || status=\$?
    kill \$program \$bus 2>/dev/null
    if [ \$status -ne 0 ]; then echo \"--- the program said:\"; cat \"$log/program.log\"; fi
    exit \$status"
  status=$?
  kill $wm $xvfb 2>/dev/null
  exit $status' "$work/helpers/package_run.py" "$work/helpers"
status=$?
set -e
[ $status -eq 0 ] || fail "the first start did not reach the workbook list"
[ -s "$home/.local/share/The Syntavo/data/syntavo.db" ] ||
  fail "no standalone database in the user's data folder"

step "removal"
end_user_processes
sleep 1
userdel -r "$user" 2>/dev/null || true
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq syntavo syntavo-server >>"$work/apt.log" 2>&1 ||
  fail "apt-get purge"
while read -r path; do
  # Folders the system shares (/usr/bin) stay; what the packages brought goes.
  if [ -e "$path" ] && ! [ -d "$path" ]; then fail "left after removal: $path"; fi
done <"$work/listed"
for dir in /usr/share/syntavo /usr/lib/syntavo /usr/share/doc/syntavo /usr/share/doc/syntavo-server; do
  [ ! -e "$dir" ] || fail "left after removal: $dir"
done
# Anything new in /usr, /etc and /opt is the dependencies' (owned by a package apt
# installed for them) or a cache that a trigger keeps (icons, desktop entries).
snapshot >"$work/after"
comm -13 "$work/before" "$work/after" >"$work/new"
dpkg-query -W -f='${Package}\n' | sort | comm -13 "$work/packages-before" - >"$work/new-packages"
if [ -s "$work/new-packages" ]; then
  xargs dpkg-query -L <"$work/new-packages" 2>/dev/null | sort -u >"$work/theirs"
else
  : >"$work/theirs"
fi
comm -23 "$work/new" "$work/theirs" |
  grep -Ev '/(icon-theme\.cache|mimeinfo\.cache|gschemas\.compiled)$|^/etc/(passwd|group|shadow|gshadow|subuid|subgid)-$' \
  >"$work/stray" || true
if [ -s "$work/stray" ]; then
  fail "new files outside the user's folder after removal:"
  head -50 "$work/stray"
fi
ls /var/lib/dpkg/info/syntavo* >/dev/null 2>&1 && fail "dpkg still knows syntavo"

if [ $failures -ne 0 ]; then
  echo "run_package_test: $failures failure(s)"
  exit 1
fi
echo "run_package_test: passed"
