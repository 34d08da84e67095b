#!/usr/bin/env bash
# Plays levels untouched in the real game, headless, on one device frame, and reports any level
# that lost a block: the desktop host opens level N (--level N: the splash hands over at 2.25 s),
# the scene is dumped just after the level is on stage and again SECONDS later, and the visible
# block pictures of the two dumps are counted against the file's blocks. The level is on stage from
# about 3.5 s (the splash, the map's 0.25 s wait, the fade), so the first dump is at 4 s.
#
#   tools/levels/stand-in-game.sh BUILD_DIR FRAME SECONDS JOBS LEVEL...
#   tools/levels/stand-in-game.sh build-rel 768x1024 30 4 $(seq 1 327)
set -euo pipefail
build=$1 frame=$2 seconds=$3 jobs=$4
shift 4
root=$(cd "$(dirname "$0")/../.." && pwd)
game=$build/host/desktop/kelvane
work=$(mktemp -d /tmp/kelvane-stand-XXXXXX)
trap 'rm -rf "$work"' EXIT

one() {
    local n=$1 dir
    dir=$work/$n
    mkdir -p "$dir"
    local file
    file=$(printf '%s/Resources/levels/Level_%03d.xml' "$root" "$n")
    local blocks
    blocks=$(grep -c '<block ' "$file")
    local start end
    start=4.0
    end=$(awk -v s="$seconds" 'BEGIN { printf "%.2f", 4.0 + s }')
    SDL_AUDIODRIVER=dummy "$game" --headless --fixed-dt --fresh --profile "$dir/profile" --frame "$frame" --level "$n" \
        --seconds "$(awk -v e="$end" 'BEGIN { printf "%.2f", e + 0.2 }')" \
        --dump-scene "$dir/start.txt@$start" --dump-scene "$dir/end.txt@$end" > "$dir/log.txt" 2>&1 || true
    local before after
    before=$(grep -E 'picture="(blue|red|green|ice|metal)_' "$dir/start.txt" 2>/dev/null | grep -c 'visible=1' || true)
    after=$(grep -E 'picture="(blue|red|green|ice|metal)_' "$dir/end.txt" 2>/dev/null | grep -c 'visible=1' || true)
    if [[ "$before" == "$blocks" && "$after" == "$blocks" ]]; then
        echo "level $n $frame: $blocks blocks, $after standing after $seconds s: ok"
    else
        echo "level $n $frame: $blocks blocks, $before on stage, $after standing after $seconds s: LOST"
    fi
}
export -f one
export work root game frame seconds
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'one {}'
