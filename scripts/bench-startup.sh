#!/bin/sh
# The start-up benchmark: builds the x64 preset's Mirevox.exe, the bare Win32 program and the
# launcher, then, in a Wine session of its own like the tests', starts the bare program and
# Mirevox.exe in turn and prints both medians and their ratio.
#   scripts/bench-startup.sh [ROUNDS]   (default 15)
set -eu
cd "$(dirname "$0")/.."
rounds="${1:-15}"
[ -f build/x64/CMakeCache.txt ] || cmake --preset x64 >/dev/null
cmake --build --preset x64 --target Mirevox startup_bare startup_launcher >/dev/null
state="$(pwd)/build/x64/bench/startup/wine"
trap 'cmake/wine-session.sh stop "$state"' EXIT
cmake/wine-session.sh start "$state"
WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    DISPLAY="$(cat "$state/display")" \
    /usr/lib/wine/wine64 build/x64/bench/startup/startup_launcher.exe "$rounds" \
    build/x64/bench/startup/startup_bare.exe build/x64/Mirevox.exe
