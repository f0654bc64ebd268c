#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test (under a private Xvfb for the ones that need a display), then runs the threaded
# resource tests again in a ThreadSanitizer build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
. "$root/scripts/xvfb.sh"
jobs="$(nproc)"

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON \
  -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j "$jobs"

kiv_start_xvfb
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:${LSAN_OPTIONS:-}"
# Under full parallel load the leak checker's stop-the-world at exit now and then crashes on a
# system library's thread that is just ending ("Tracer caught signal 11"), after every check of
# the test passed. Failed tests run once more, alone, and must pass then; the first failures stay
# in the log above.
if ! ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"; then
  echo "Running the failed tests again, one at a time:"
  ctest --test-dir "$root/build/asan" --output-on-failure --rerun-failed
fi

if [ -x "$root/scripts/tsan.sh" ]; then
  "$root/scripts/tsan.sh"
fi
