#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it in game/; arguments are passed
# on to the game (./scripts/edit.sh passes --editor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target TolmBrask
cd "$root/game"
exec "$root/build/release/source/TolmBrask" "$@"
