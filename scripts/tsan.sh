#!/usr/bin/env bash
# Builds the engine and the resource tests with ThreadSanitizer and runs the threaded resource
# suites (the ones named "Threaded*"; they need no display). Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${KIV_JOBS:-$(nproc)}"

cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_TSAN=ON \
  -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" --target resources_tests -j "$jobs"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:${TSAN_OPTIONS:-}"
env -u DISPLAY "$root/build/tsan/tests/resources_tests" --gtest_filter='Threaded*' --gtest_repeat=3 \
  --gtest_brief=1
