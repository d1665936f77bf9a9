#!/usr/bin/env bash
# Installs the peer player that bench_startup runs side by side with Tunaria. Only that benchmark
# wants it: the build and the tests never do, so it is not in install-deps.sh.
set -euo pipefail

packages=(
  audacious audacious-plugins # the peer and its playlist, driven with audtool
  dbus-daemon                 # the private session bus audtool talks over
  xvfb xauth
)

bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
