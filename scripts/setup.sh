#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: checks each package first and says nothing when all are present.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev nlohmann-json3-dev libpng-dev libjpeg-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libcairo2-dev
    libfribidi-dev libicu-dev libharfbuzz-dev libfreetype-dev libthai-dev libutfcpp-dev
    libpugixml-dev libssl-dev openssl libcurl4-openssl-dev libsndfile1-dev
    libzip-dev redis-server libhiredis-dev
    fonts-dejavu-core fonts-noto-core fonts-noto-cjk
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installing missing packages: ${missing[*]}"
    SUDO=""
    if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
