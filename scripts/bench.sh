#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them under a private Xvfb; arguments are passed on,
# e.g. ./scripts/bench.sh --benchmark_filter=Physics
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
. "$root/scripts/xvfb.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build/bench" --target kiv_bench
kiv_start_xvfb
cd "$root/game"
"$root/build/bench/bench/kiv_bench" "$@"
