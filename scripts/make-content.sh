#!/usr/bin/env bash
# Makes the game's generated content again with the tools under tools/: pictures, sounds,
# skeletons, scenes, archetypes and space files, all written under game/Resources.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/tools"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF \
  -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target spritegen audiogen skeletongen scenegen

resources="$root/game/Resources"
"$build/tools/spritegen/spritegen" "$resources/Sprites"
"$build/tools/audiogen/audiogen" "$resources/Audio"
# Every character but the runtime tests' own rig ships with the game.
for character in $("$build/tools/skeletongen/skeletongen" 2>&1 | sed -n 's/^characters://p'); do
  [ "$character" = "test_rig" ] && continue
  "$build/tools/skeletongen/skeletongen" "$character" "$resources/Spine"
done
"$build/tools/scenegen/scenegen" "$root/game"
