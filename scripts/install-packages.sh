#!/usr/bin/env bash
# Installs the Debian 12 packages that build, run and test Syntavo, when any is missing.
# Packages named as arguments are added to the list (the demo adds its sound tools).
set -euo pipefail
packages=(
  cmake g++ pkgconf make
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql
  libsodium-dev libyaml-cpp-dev libpq-dev libsqlite3-dev libbenchmark-dev libsndfile1-dev
  libhunspell-dev hunspell-en-us
  fonts-liberation gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  postgresql-15 xvfb xauth poppler-utils python3 pulseaudio pulseaudio-utils
  openbox at-spi2-core python3-pyatspi python3-yaml dbus xdotool
  clang libclang-rt-14-dev llvm-14
  liblink-grammar-dev link-grammar-dictionaries-en
  librsvg2-bin espeak-ng sox lame
  dpkg-dev file lintian desktop-file-utils appstream man-db procps
  "$@"
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
