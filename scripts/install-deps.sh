#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the game need.
# Silent and quick when everything is already present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-dev
    libgtest-dev libgmock-dev libbenchmark-dev libopenal-dev
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
    libfreetype-dev libharfbuzz-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-droid-fallback
    libpugixml-dev libturbojpeg0-dev libpng-dev libsndfile1-dev libbullet-dev
    libtweeny-dev nlohmann-json3-dev libmsgpack-cxx-dev locales
    xvfb xdotool sox
    libcurl4-openssl-dev libmimalloc-dev
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# The tests read numbers under a German locale to prove that content parsing ignores the locale.
ensure_test_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
    fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    ensure_test_locale
    exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
ensure_test_locale
