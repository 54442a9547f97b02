#!/bin/sh
# Installs, builds and starts Mirevox (the 64-bit build) under Wine. Without a display it
# runs on a virtual one, saves a screenshot to screenshots/mirevox.png and ends the program.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh x64
state="$PWD/build/x64/wine"
had_display="${DISPLAY:-}"
cmake/wine-session.sh start "$state"
if [ -n "$had_display" ]; then
    build/x64/wine-run.sh build/x64/Mirevox.exe
    cmake/wine-session.sh stop "$state"
    exit 0
fi
build/x64/wine-run.sh build/x64/Mirevox.exe >/dev/null 2>&1 &
program=$!
display="$(cat "$state/display")"
# The window is up once Wine has mapped it; give it a few seconds to draw. Its caption, with
# the version, comes from the form description as the build configured it.
caption="$(sed -n "s/^  Caption = '\(.*\)'\r*$/\1/p" build/x64/app/Unit1.dfm | head -n 1)"
tries=0
until DISPLAY="$display" xdotool search --name "^$caption\$" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 150 ] || { echo "Mirevox did not show its window" >&2; break; }
    sleep 0.2
done
sleep 2
mkdir -p screenshots
DISPLAY="$display" import -window root screenshots/mirevox.png
echo "Mirevox ran on a virtual display; its window is in screenshots/mirevox.png"
kill "$program" 2>/dev/null || true
cmake/wine-session.sh stop "$state"
