#!/usr/bin/env bash
# Installs the peers the benchmarks run side by side with Tunaria: the peer player of bench_startup,
# and the tag writers of bench_tagwrite. Only those benchmarks want them: the build and the tests never
# do, so they are not in install-deps.sh.
set -euo pipefail

packages=(
  audacious audacious-plugins # the peer and its playlist, driven with audtool
  dbus-daemon                 # the private session bus audtool talks over
  xvfb xauth
  python3-mutagen eyed3       # bench_tagwrite: mid3v2 and eyeD3 set the same titles
)

bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
