#!/usr/bin/env bash
# Installs the peer player that bench_startup runs side by side with Tunaria. Only that benchmark
# wants it: the build and the tests never do, so it is not in install-deps.sh.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  audacious audacious-plugins # the peer and its playlist, driven with audtool
  dbus-daemon                 # the private session bus audtool talks over
  xvfb xauth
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
