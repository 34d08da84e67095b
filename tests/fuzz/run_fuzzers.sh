#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (build-fuzz/) and runs them, several at a time.
#   tests/fuzz/run_fuzzers.sh [SECONDS] [TARGET...]     (default: 60 s, every target)
#   KELVANE_FUZZ_PARALLEL=N   targets run at once (default 4)
#   KELVANE_FUZZ_RUNS=N       stop a target after N executions instead of at SECONDS
# Each fuzzer starts from the committed seeds and keeps what it learns in build-fuzz/corpus/<target>
# (the committed corpus is never written; the regression tests replay this one too), with
# tests/fuzz/dict/<target>.dict when there is one. Crashes and leaks land in build-fuzz/findings/,
# each target's output in build-fuzz/logs/<target>.log, and one summary line per target is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(plist atlas fnt particle image store host photo strings level shapes map)
fi
parallel=${KELVANE_FUZZ_PARALLEL:-4}

build_dir=${KELVANE_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVANE_FUZZ=ON -DKELVANE_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "${KELVANE_JOBS:-$parallel}" --target $(printf '%s_fuzzer ' "${targets[@]}")

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Leaks are findings too. Only leaks inside system libraries we do not own are suppressed, by
# the same list the test suite uses.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build_dir/findings" "$build_dir/logs"

run_target() {
  local target=$1 corpus="$build_dir/corpus/$1" log="$build_dir/logs/$1.log"
  mkdir -p "$corpus"
  local options=(-max_total_time="$seconds" -print_final_stats=1 -max_len=65536 -timeout=10 -rss_limit_mb=4096
    -detect_leaks=1 -artifact_prefix="$build_dir/findings/$target-")
  if [ -n "${KELVANE_FUZZ_RUNS:-}" ]; then options+=(-runs="$KELVANE_FUZZ_RUNS"); fi
  if [ -f "tests/fuzz/dict/$target.dict" ]; then options+=(-dict="tests/fuzz/dict/$target.dict"); fi
  local status=0
  "$build_dir/tests/fuzz/${target}_fuzzer" "${options[@]}" "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  local runs speed findings
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  speed=$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
  findings=$(find "$build_dir/findings" -name "$target-*" | wc -l)
  printf '%-8s %12s executions %8s runs/s  exit %d  findings %s  corpus %s files\n' "$target" "${runs:-?}" \
    "${speed:-?}" "$status" "${findings:-0}" "$(find "$corpus" -type f | wc -l)"
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if ls "$build_dir/findings/"* >/dev/null 2>&1; then
  echo "findings in $build_dir/findings/:"
  ls "$build_dir/findings/"
  failed=1
fi
exit "$failed"
