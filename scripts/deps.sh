#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need; skips what is installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libglew-dev libgl-dev libgl1-mesa-dri
  libimgui-dev nlohmann-json3-dev libstb-dev libglm-dev libopenal-dev libopenal1
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb x11-utils xdotool
  clang libclang-rt-dev llvm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
