#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Safe to run again:
# it asks apt only for what is missing, and runs `apt-get update` at most once.
set -euo pipefail

packages=(
  build-essential clang cmake pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libpugixml-dev libsqlite3-dev zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev libstb-dev libgles-dev libegl-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core libcli11-dev
  libvorbis-dev libogg-dev sox vorbis-tools
  default-jdk-headless xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
