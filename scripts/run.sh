#!/usr/bin/env bash
# Builds the project, prepares the demonstration station in build/station and runs
# the program against it:
#   - with a display: ZARV_UI from its installation folder build/bin, the engine
#     stand-in watching the station's bay (one good phone attached) and the record
#     drives E: and D: inside the station folder;
#   - without one: a single command-line-mode session of the demonstration package,
#     offscreen, from an installation folder of its own (build/station/install, with
#     a saved profile), then what happened and which files were written.
# Any arguments are passed to ZARV_UI in the interactive case.
#
# scripts/run.sh --fastboot runs the same two ways with the fastboot engine instead
# (build/bin/engine-fastboot/libMarlow.so installed beside ZARV_UI in
# build/station-fastboot/install) and eight simulated devices, fastboot_device, on
# loopback, all sound (command-line mode closes a second after the first device
# finishes, so they should finish together).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

if [ "${1:-}" = "--fastboot" ]; then
    shift
    station=$PWD/build/station-fastboot
    rm -rf "$station"
    mkdir -p "$station/E/TestRecord" "$station/D/TestRecord" "$station/install/UserConfig" "$station/install/Help"
    mkdir -p -m 700 "$station/locks"
    build/bin/marlow demo "$station/package" >/dev/null
    install=$station/install
    cp build/bin/ZARV_UI build/bin/libSorrel.so "$install/"
    cp build/bin/engine-fastboot/libMarlow.so "$install/"
    cp build/bin/UserConfig/UserConfig.xml "$install/UserConfig/"
    cp build/bin/Help/ZARV_Help.html "$install/Help/"
    build/bin/zarv_save_profile "$install/UserConfig/UserConfig.xml"

    devices=()
    trap 'for pid in "${devices[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
    echo "# eight simulated devices, started by scripts/run.sh --fastboot" >"$install/fastboot-station.ini"
    for cell in 0 1 2 3 4 5 6 7; do
        build/bin/fastboot_device --listen 127.0.0.1:0 --storage "$station/device$cell" --serial "FBDEMO0$cell" \
            >"$station/device$cell.port" 2>"$station/device$cell.log" &
        devices+=($!)
        until grep -q listening "$station/device$cell.port" 2>/dev/null; do sleep 0.1; done
        echo "$cell tcp:$(sed 's/^listening on //' "$station/device$cell.port")" >>"$install/fastboot-station.ini"
    done
    export ZARV_DRIVE_E=$station/E ZARV_DRIVE_D=$station/D

    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
        echo "Eight simulated devices listen on loopback ($install/fastboot-station.ini)."
        echo "Log in with the password 6180, press Config, choose $station/package/demo.vkb, OK, then Start."
        status=0
        XDG_RUNTIME_DIR=$station/locks "$install/ZARV_UI" "$@" || status=$?
        exit "$status"
    fi
    echo "No display: one command-line-mode session of $station/package/demo.vkb on eight simulated devices."
    status=0
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$station/locks \
        "$install/ZARV_UI" "$station/package/demo.vkb" 2> >(sed 's/^/  stderr: /' >&2) | sed 's/^/  /' || status=$?
    echo "Exit status $status (that of the first device to finish)."
    echo "Partitions stored by each simulated device:"
    for cell in 0 1 2 3 4 5 6 7; do
        echo "  cell $cell: $(cd "$station/device$cell" && ls 2>/dev/null | tr '\n' ' ')"
    done
    echo "Test records:"
    find "$station/E/TestRecord" -type f | sed 's/^/  /'
    exit "$status"
fi

station=$PWD/build/station
rm -rf "$station"
build/bin/marlow demo "$station" >/dev/null
# Only cell 0, a good phone, stays attached; README shows how to plug in more.
for cell in 1 2 3 4 5 6 7; do
    build/bin/marlow bay detach "$cell" --bay "$station/bay"
done
mkdir -p "$station/E/TestRecord" "$station/D/TestRecord"

export MARLOW_BAY=$station/bay
export ZARV_DRIVE_E=$station/E
export ZARV_DRIVE_D=$station/D

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    cat <<MESSAGE
The station is ready in $station: the package demo.vkb, the GPS image gps.img and
a bay with one good phone on cell 0. Log in with the password 6180, press Config,
choose $station/demo.vkb, press OK, then Start.
MESSAGE
    exec build/bin/ZARV_UI "$@"
fi

install=$station/install
mkdir -p "$install/UserConfig" "$install/Help"
mkdir -p -m 700 "$station/locks"
cp build/bin/ZARV_UI build/bin/libMarlow.so build/bin/libSorrel.so "$install/"
cp build/bin/UserConfig/UserConfig.xml "$install/UserConfig/"
cp build/bin/Help/ZARV_Help.html "$install/Help/"
build/bin/zarv_save_profile "$install/UserConfig/UserConfig.xml"

echo "No display: one command-line-mode session of $station/demo.vkb, offscreen."
echo "General messages (time, level, text):"
status=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$station/locks \
    "$install/ZARV_UI" "$station/demo.vkb" 2> >(sed 's/^/  stderr: /' >&2) | sed 's/^/  /' || status=$?
case $status in
    0) echo "Exit status 0: the phone passed." ;;
    1) echo "Exit status 1: the phone failed or was cut off." ;;
    3) echo "Exit status 3: the phone passed, but its test record or screen dump could not be written." ;;
    *) echo "Exit status $status: no phone finished, or the start was refused." ;;
esac
echo "Screen dumps:"
find "$install/DownloadScrrenDump" -type f 2>/dev/null | sed 's/^/  /' || true
echo "Test records:"
find "$station/E/TestRecord" "$station/D/TestRecord" -type f 2>/dev/null | sed 's/^/  /' || true
exit "$status"
