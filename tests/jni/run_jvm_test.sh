#!/usr/bin/env bash
# Runs the JNI test host: a JVM that loads libkelvane.so and plays the host activity.
#   run_jvm_test.sh JAVA CLASSES LIBRARY PRELOAD RESOURCE_FOLDER...
# PRELOAD is empty for a plain build, or the sanitizer runtimes (colon-separated) of a sanitized
# one. A library built with AddressSanitizer cannot be loaded into a process that did not start
# with the ASan runtime, so the runtime is preloaded into the JVM. The JVM itself is not
# instrumented, and it uses SIGSEGV, SIGBUS, SIGFPE and SIGILL for its own ends (null checks,
# safepoints), so the sanitizer must leave those signals to it; and the JVM's own allocations
# are not ours to report, so leak checking is off. Everything the library does is still checked.
# The library's log (its stderr) goes to a file the test host reads; it is shown on failure.
set -uo pipefail
java=$1 classes=$2 library=$3 preload=$4
shift 4

scratch=$(mktemp -d /tmp/kelvane-jni-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
log="$scratch/library.log"
: >"$log"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
environment=()
if [ -n "$preload" ]; then
  environment=(env "LD_PRELOAD=$preload"
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1:abort_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
fi

"${environment[@]}" "$java" -Xcheck:jni -Djava.awt.headless=true -cp "$classes" \
  kelvane.jnitest.JniBridgeTest "$library" "$log" "$scratch" "$@" 2>>"$log"
status=$?
if [ $status -ne 0 ]; then
  echo "---- the library's log ----"
  cat "$log"
fi
exit $status
