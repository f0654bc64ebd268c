#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test (under a private Xvfb for the ones that need a display), runs the threaded resource
# tests again in a ThreadSanitizer build, and runs every fuzz target once over its corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
. "$root/scripts/xvfb.sh"
jobs="$(nproc)"

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON \
  -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j "$jobs"

kiv_start_xvfb
# The leak checker does not follow __tls_get_addr: its guess at the size of the graphics driver's
# dynamic TLS block can read an allocator header as one and crash the scan at exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:${LSAN_OPTIONS:-}"
status=0
if ! ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"; then
  status=1
  # Only a report: the run has failed either way. A test that passes alone points at an
  # interaction with the parallel run, not at its own code.
  echo "The suite failed. The failed tests once more, one at a time (for the report only):"
  ctest --test-dir "$root/build/asan" --output-on-failure --rerun-failed || true
fi

if [ -x "$root/scripts/tsan.sh" ]; then
  "$root/scripts/tsan.sh" || status=1
fi

"$root/scripts/fuzz.sh" --regress || status=1
exit "$status"
