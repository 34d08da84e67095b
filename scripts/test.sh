#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer and runs the whole test suite.
# Arguments go to cmake's configure step after the defaults, so another configuration is one
# line away: `KELVANE_TEST_BUILD_DIR=build-rel ./scripts/test.sh -DCMAKE_BUILD_TYPE=Release
# -DKELVANE_SANITIZE=OFF` (CC and CXX choose the compiler of a new build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build_dir=${KELVANE_TEST_BUILD_DIR:-build-test}
jobs=${KELVANE_JOBS:-$(nproc)}   # fewer when several builds share the machine
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON "$@"
cmake --build "$build_dir" -j "$jobs"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Mesa's software rasteriser starts one thread per core in every GL test; with ctest running many
# tests at once that oversubscribes the machine, and LeakSanitizer's tracer can trip over them.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# LeakSanitizer's tracking of dynamically loaded libraries' thread-local blocks guesses glibc's
# block layout from each block's address, and the guess is wrong for some addresses: the leak check
# at exit then reads garbage and crashes ("Tracer caught signal 11"), depending only on where the
# heap happened to put things. Static TLS, stacks and the heap are still scanned without it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 600
