#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tunaria need.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libmpg123-dev libout123-0
  mpg123            # carries libout123's output modules (ALSA, PulseAudio); without them the player is silent
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libtag1-dev python3-mutagen  # the tag tests' two other readers: TagLib and mutagen
  libicu-dev        # the playlist's find: Unicode case and accent folding
  libsqlite3-dev    # the music library: its database and full-text index (FTS5)
  xvfb xauth
  dpkg-dev file desktop-file-utils   # the package test: cpack's dpkg-shlibdeps and file, the desktop file's check
  appstream groff-base                # the package test: the metainfo's and the manual page's checks
  dbus-daemon playerctl libglib2.0-bin # the media-control tests: a bus of their own, playerctl and gdbus
  strace                        # the durability tests: the calls of a write, flushes before and after its rename
  lame                          # the gapless tests: MP3 files with the encoder's delay and padding
  pulseaudio pulseaudio-utils   # bench_gapless and the player's sound tests: a private sound server, parec
  libpulse-dev                  # the stand-in player's output: PulseAudio's client library (PipeWire serves it too)
  pipewire pipewire-pulse wireplumber # the player's sound tests and bench_gapless on a private PipeWire server
  qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools # translations: lupdate and lrelease, CMake's LinguistTools
  fonts-noto-cjk                # the text-fit tests and screenshots in Japanese
)

bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
