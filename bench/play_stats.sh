#!/usr/bin/env bash
# Frame figures of real play: autoplay through every level (or FIRST..LAST), headless, with the
# fixed 1/60 s step and a fixed seed, in parallel chunks of consecutive levels (one game process
# per chunk, each with a fresh store). Every frame's stats line is kept; play_stats_report then
# prints per scene and per background group the worst and p99 draw calls, the main-thread CPU per
# frame, the peak decoded texture bytes and the peak resident memory, and draws them over the level
# numbers into a PNG.
#
# Usage: bench/play_stats.sh [OUT_DIR] [FIRST] [LAST]
#   KELVANE_BUILD (default build-rel, a Release build), PLAY_STATS_JOBS (default 6, at most 6),
#   PLAY_STATS_CPUS (a taskset list to pin the game processes to, e.g. 8-13), PLAY_STATS_FRAME
#   (default 320x568: the design screen at half size; draw calls, vertices, binds and textures do
#   not depend on it, and Mesa fills a quarter of the pixels, so the whole set runs four times as
#   fast; the CPU figures are then those of a small screen).
#
# Resident memory includes Mesa's software rasteriser: its LLVM and driver code (about 60 MB of
# the figure) and the shaders it compiles for each program and blend the game draws with. A shader
# found in Mesa's disk cache (~/.cache/mesa_shader_cache) is not compiled again, so the first run
# after the game's shaders changed resides about 6 MB higher than the runs after it; compare runs
# with the cache in the same state (MESA_SHADER_CACHE_DISABLE=true gives the compiling figure).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-play-stats}
first=${2:-1}
last=${3:-327}
build=${KELVANE_BUILD:-build-rel}
jobs=${PLAY_STATS_JOBS:-6}
frame=${PLAY_STATS_FRAME:-320x568}
(( jobs > 6 )) && jobs=6
(( jobs < 1 )) && jobs=1
binary=$build/host/desktop/kelvane
report=$build/bench/play_stats_report
for program in "$binary" "$report"; do
  if [ ! -x "$program" ]; then
    echo "play_stats: no $program; build it first (cmake --build $build)" >&2
    exit 1
  fi
done
mkdir -p "$out"
rm -f "$out"/chunk-*.jsonl "$out"/chunk-*.report "$out"/chunk-*.log
# One Mesa rasteriser thread per game: six games at once must not flood the machine with threads.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
pin=()
[ -n "${PLAY_STATS_CPUS:-}" ] && pin=(taskset -c "$PLAY_STATS_CPUS")

count=$(( last - first + 1 ))
per=$(( (count + jobs - 1) / jobs ))
echo "play_stats: levels $first-$last in chunks of $per, $jobs processes, frame $frame; load: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
# One chunk: autoplay from `from` to `to` (through the map, waiting for the lives refill when
# autoplay topples too many red blocks); a run that stops short of `to` (the time ran out) goes on
# from the next level with a fresh store.
run_chunk() {
  local from=$1 to=$2 next=$1 part=0
  while (( next <= to )); do
    local profile
    profile=$(mktemp -d)
    # About 40 s of game time a level is far more than autoplay needs.
    local seconds=$(( (to - next + 1) * 40 + 10 ))
    "${pin[@]}" "$binary" --headless --frame "$frame" --fixed-dt --fresh --profile "$profile" --seed 1 --autoplay \
      --level "$next" --until-level "$to" --seconds "$seconds" \
      --stats "$out/chunk-$from-$part.jsonl" --stats-timing --report "$out/chunk-$from-$part.report" \
      >"$out/chunk-$from-$part.log" 2>&1 || return 1
    rm -rf "$profile"
    local last
    last=$(grep -o '"level":[0-9]*' "$out/chunk-$from-$part.report" | tail -1 | cut -d: -f2)
    [ -n "$last" ] || last=$next  # not even the first level ended: skip it
    next=$(( last + 1 ))
    part=$(( part + 1 ))
  done
}
pids=()
for (( from = first; from <= last; from += per )); do
  to=$(( from + per - 1 )); (( to > last )) && to=$last
  run_chunk "$from" "$to" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
echo "play_stats: $(( $(date +%s) - start )) s of wall time; load: $(cut -d' ' -f1-3 /proc/loadavg)"
(( status == 0 )) || echo "play_stats: a game process failed; see $out/chunk-*.log" >&2
won=$(cat "$out"/chunk-*.report | grep -c '"outcome":"won"' || true)
ended=$(cat "$out"/chunk-*.report | wc -l)
echo "play_stats: $ended level ends reported, $won won"
"$report" --chart "$out/play_stats.png" "$out"/chunk-*.jsonl
