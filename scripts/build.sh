#!/usr/bin/env bash
# Configures and builds the project.
#   scripts/build.sh            build/        (the installation folder is build/bin)
#   scripts/build.sh --sanitize build-asan/   (AddressSanitizer and UndefinedBehaviorSanitizer)
# ZARV_WERROR=ON in the environment makes the normal build treat warnings as errors (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh

dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARV_WERROR="${ZARV_WERROR:-OFF}")
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    options=(-DCMAKE_BUILD_TYPE=Debug -DZARV_SANITIZE=ON)
fi
cmake -S . -B "$dir" -G Ninja "${options[@]}" "${cache_options[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
