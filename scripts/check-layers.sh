#!/usr/bin/env bash
# Fails when an #include crosses the layers the wrong way:
#   - nothing outside the window layer (widgets/, views/, app/, their tests, and a
#     benchmark or fuzz target that includes from them) uses QtWidgets;
#   - platform/ includes only itself;
#   - the core folders, lowest first common/ regex/ config/ download/ records/,
#     include only platform/ and core folders up to their own: never a later one,
#     and never widgets/, views/ or app/;
#   - widgets/ (the kit) includes only itself and platform/.
# Usage: scripts/check-layers.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

core_order=(common regex config download records)
project_folders=" platform common regex config download records widgets views app engine-shared engine-sim engine-fastboot resources tests bench fuzz "

qt_widgets_dir=$(find /usr/include -maxdepth 3 -type d -path '*qt6/QtWidgets' -print -quit)
[ -n "$qt_widgets_dir" ] || { echo "check-layers: QtWidgets headers not found" >&2; exit 2; }
declare -A widget_header
for header in "$qt_widgets_dir"/*; do
    widget_header[${header##*/}]=1
done

# The folders each layered folder may include from, its own among them.
declare -A allowed=([platform]=" platform " [widgets]=" widgets platform ")
below=" platform "
for folder in "${core_order[@]}"; do
    below+="$folder "
    allowed[$folder]=$below
done

# Files that drive the window layer may use QtWidgets.
declare -A window_file
while IFS= read -r file; do
    window_file[$file]=1
done < <(git grep -lE '^#include "(widgets|views|app)/' -- bench fuzz 2>/dev/null || true)

failures=0
fail() {
    echo "layer violation: $1" >&2
    failures=$((failures + 1))
}

include_pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
while IFS= read -r hit; do
    [[ $hit =~ $include_pattern ]] || continue
    file=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]} target=${BASH_REMATCH[3]}
    folder=${file%%/*}
    case "$file" in
    widgets/* | views/* | app/* | tests/widgets/* | tests/views/* | tests/app/*) ;;
    *)
        if [ -z "${window_file[$file]:-}" ] && { [[ $target == QtWidgets/* ]] || [ -n "${widget_header[$target]:-}" ]; }; then
            fail "$file:$line includes <$target>, which is QtWidgets, outside the window layer"
        fi
        ;;
    esac
    top=${target%%/*}
    if [ -n "${allowed[$folder]:-}" ] && [ "$top" != "$target" ] && [[ $project_folders == *" $top "* ]] \
        && [[ ${allowed[$folder]} != *" $top "* ]]; then
        fail "$file:$line includes \"$target\"; $folder/ may include only from:${allowed[$folder]}"
    fi
done < <(git grep -nE '^[[:space:]]*#[[:space:]]*include' -- '*.h' '*.cpp' '*.c')

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) cross the layers" >&2
    exit 1
fi
echo "check-layers: every include keeps to the layers"
