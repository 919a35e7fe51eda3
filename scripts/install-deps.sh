#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the game need.
# Silent and quick when everything is already present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
    libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core
    libpugixml-dev libturbojpeg0-dev libpng-dev libsndfile1-dev libmsgpack-cxx-dev
    libtweeny-dev nlohmann-json3-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
