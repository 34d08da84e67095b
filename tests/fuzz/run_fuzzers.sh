#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (build-fuzz/) and runs each for a while.
#   tests/fuzz/run_fuzzers.sh [SECONDS] [TARGET...]     (default: 60 s, every target)
# Each fuzzer starts from the committed seeds and keeps what it learns in build-fuzz/corpus/<target>
# (the committed corpus is never written), with tests/fuzz/dict/<target>.dict when there is one.
# Crashes land in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(plist atlas fnt particle image store host photo strings level shapes map)
fi

build_dir=${KELVANE_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVANE_FUZZ=ON -DKELVANE_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target $(printf '%s_fuzzer ' "${targets[@]}")

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Leaks are the test suite's business (it runs the same code under LeakSanitizer); a fuzzer that
# stops on a system library's one-off allocation learns nothing.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build_dir/findings"
for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  dictionary=()
  if [ -f "tests/fuzz/dict/$target.dict" ]; then dictionary=(-dict="tests/fuzz/dict/$target.dict"); fi
  echo "== $target: $seconds s"
  "$build_dir/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 -max_len=65536 \
    -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$build_dir/findings/$target-" "${dictionary[@]}" \
    "$corpus" "tests/fuzz/corpus/$target" 2>&1 | grep -E "^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)" || true
done
