#!/usr/bin/env bash
# Builds the game (Release) and plays it in a window. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=${KELVANE_JOBS:-$(nproc)}   # fewer when several builds share the machine
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs" --target kelvane
exec ./build/host/desktop/kelvane "$@"
