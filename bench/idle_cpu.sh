#!/usr/bin/env bash
# CPU the desktop host uses while nothing on screen can change: the game in a real window under
# Xvfb (a Release build, as ./scripts/play.sh makes it), measured after the screen has come to
# rest for MEASURE seconds. Prints the share of one core the whole process took over that time
# (all its threads: frame loop, GL driver, sound mixer), read from /proc/PID/stat (utime + stime).
#
# What is on screen while measuring (SCENE):
#   map     the map after the splash (a store with two levels unlocked, so the map shows instead
#           of the first level); measured from 8 s, once the fade to the map has ended and the
#           connection sign (the check starts when the map appears, about 2.2 s in; the sign
#           shows 2 s later for 3 s and fades out by about 7.75 s) is gone
#   settings  the same map with its settings window open (no dim layer: the map shows around
#           it): the side-menu toggle at (41, 107) is tapped at 5 s and the settings button,
#           unfolded to (108, 236), at 5.6 s, through the scripted taps; measured from 8 s, as the map
#   pause   level 2 with its pause menu open: the pause button is tapped at its drawn place at
#           5 s through the host's scripted taps (the real touch path); measured from 7 s
#
# What still changes on a resting map is the two glints of the top bar (each 0.8 s every 3 to 6 s);
# in a window the host redraws and shows only the part they cover. The map's music plays all the
# while (music is on in a fresh store), decoded and mixed by the sound thread.
#
# Usage: bench/idle_cpu.sh [path/to/kelvane] [measure-seconds] [map|settings|pause]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/host/desktop/kelvane}
measure=${2:-8}
scene=${3:-map}
if [ ! -x "$binary" ]; then
  echo "idle_cpu: no $binary; build it first (cmake --build build)" >&2
  exit 1
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
case "$scene" in
  map|settings)
    # A short headless run unlocks level 2 in the store; the measured run then starts on the map.
    "$binary" --headless --fixed-dt --profile "$profile" --fresh --level 2 --frames 1 >/dev/null 2>&1
    if [ "$scene" = map ]; then args=(); else args=(--taps "41,107@5;108,236@5.6"); fi; settle=8 ;;
  # The pause button stands at (609, 1101) on the 640 x 1136 design screen.
  pause) args=(--fresh --level 2 --taps "609,1101@5"); settle=7 ;;
  *) echo "idle_cpu: unknown scene '$scene' (map, settings or pause)" >&2; exit 2 ;;
esac
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export KELVANE_BINARY=$binary KELVANE_PROFILE=$profile KELVANE_MEASURE=$measure KELVANE_SETTLE=$settle
export KELVANE_ARGS="${args[*]:-}" KELVANE_SCENE=$scene
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  read -r -a extra <<< "$KELVANE_ARGS"
  "$KELVANE_BINARY" --profile "$KELVANE_PROFILE" "${extra[@]}" --seconds $((KELVANE_MEASURE + KELVANE_SETTLE + 2)) 2>/dev/null &
  pid=$!
  ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  sleep "$KELVANE_SETTLE"
  start=$(ticks); t0=$(date +%s.%N)
  sleep "$KELVANE_MEASURE"
  end=$(ticks); t1=$(date +%s.%N)
  hz=$(getconf CLK_TCK)
  awk -v a="$start" -v b="$end" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v scene="$KELVANE_SCENE" \
    "BEGIN { printf \"idle_cpu: %.1f%% of one core over %.1f s (%s)\\n\", 100 * (b - a) / hz / (t1 - t0), t1 - t0, scene }"
  wait $pid
'
