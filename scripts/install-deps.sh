#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tunaria need.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libmpg123-dev libout123-0
  mpg123            # carries libout123's output modules (ALSA, PulseAudio); without them the player is silent
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libtag1-dev
  libicu-dev        # the playlist's find: Unicode case and accent folding
  xvfb xauth
  dpkg-dev file desktop-file-utils   # the package test: cpack's dpkg-shlibdeps and file, the desktop file's check
  dbus-daemon playerctl libglib2.0-bin # the media-control tests: a bus of their own, playerctl and gdbus
  lame                          # the gapless tests: MP3 files with the encoder's delay and padding
  pulseaudio pulseaudio-utils   # bench_gapless: a private sound server, its monitor recorded with parec
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
