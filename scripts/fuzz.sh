#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a short
# while on a seed corpus taken from the tree (test fixtures, the shipped documents),
# so CI catches a target that no longer builds or crashes early.
#   scripts/fuzz.sh [seconds per target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
seconds=${1:-10}
dir=build-fuzz

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARV_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${cache_options[@]}" >/dev/null
targets=(fuzz_package_header fuzz_regex fuzz_gif_parser fuzz_resource_section fuzz_option_text fuzz_xml_document
    fuzz_fastboot_response)
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}" Sorrel

seeds_for() {
    case "$1" in
    fuzz_gif_parser) echo tests/widgets/fixtures/*.gif ;;
    fuzz_resource_section) echo "$dir"/bin/libSorrel.so ;;
    fuzz_xml_document) echo resources/*.XML config/UserConfig/UserConfig.xml ;;
    fuzz_fastboot_response) echo tests/engine-fastboot/fixtures/*.response ;;
    *) echo "" ;;
    esac
}

corpora=$(mktemp -d)
trap 'rm -rf "$corpora"' EXIT
for target in "${targets[@]}"; do
    corpus=$corpora/$target
    mkdir -p "$corpus"
    for seed in $(seeds_for "$target"); do
        cp "$seed" "$corpus/"
    done
    echo "== $target: ${seconds}s on $(ls "$corpus" | wc -l) seed(s)"
    "$dir/bin/$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>"$corpora/$target.log" \
        || { tail -n 40 "$corpora/$target.log" >&2; echo "$target failed" >&2; exit 1; }
    grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs)' "$corpora/$target.log" | tail -n 1 || true
done
