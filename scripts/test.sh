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
ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

if [ -x "$root/scripts/tsan.sh" ]; then
  "$root/scripts/tsan.sh"
fi
