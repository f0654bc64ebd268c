#!/usr/bin/env bash
# Builds and starts the game as play.sh does, with the level editor over it.
set -euo pipefail
exec "$(cd "$(dirname "$0")" && pwd)/play.sh" --editor "$@"
