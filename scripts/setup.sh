#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libgl-dev
    libpugixml-dev
    zlib1g-dev
    fonts-wqy-microhei
    qt6-translations-l10n
    clang libclang-rt-14-dev
    libusb-1.0-0-dev android-libsparse-dev
    fastboot android-sdk-libsparse-utils
    libqt6sql6-sqlite libqt6sql6-psql
    qt6-charts-dev libqt6opengl6-dev
    postgresql
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
