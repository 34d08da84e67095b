#!/usr/bin/env bash
# CPU the desktop host uses on a still screen: the game in a real window (under Xvfb), measured
# from 3 s in (the splash has faded in by 1.25 s and its hold ends at 2.25 s) for MEASURE seconds. Prints the share of one
# core the whole process took (all its threads: frame loop, GL driver, sound mixer).
# Usage: bench/idle_cpu.sh [path/to/kelvane] [measure-seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/host/desktop/kelvane}
measure=${2:-8}
if [ ! -x "$binary" ]; then
  echo "idle_cpu: no $binary; build it first (cmake --build build)" >&2
  exit 1
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export KELVANE_BINARY=$binary KELVANE_PROFILE=$profile KELVANE_MEASURE=$measure
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$KELVANE_BINARY" --profile "$KELVANE_PROFILE" --seconds $((KELVANE_MEASURE + 5)) 2>/dev/null &
  pid=$!
  ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  sleep 3
  start=$(ticks); t0=$(date +%s.%N)
  sleep "$KELVANE_MEASURE"
  end=$(ticks); t1=$(date +%s.%N)
  hz=$(getconf CLK_TCK)
  awk -v a="$start" -v b="$end" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    "BEGIN { printf \"idle_cpu: %.1f%% of one core over %.1f s on a still screen\\n\", 100 * (b - a) / hz / (t1 - t0), t1 - t0 }"
  wait $pid
'
