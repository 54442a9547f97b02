#!/bin/sh
# The start-up benchmark: builds the x64 preset's Mirevox.exe, the bare Win32 program and the
# launcher, then, in a Wine session of its own set up like the tests' (same environment, its
# own prefix and display), starts the bare program and Mirevox.exe in turn and prints both
# medians and their ratio.
#   scripts/bench-startup.sh [ROUNDS]   (default 15)
set -eu
cd "$(dirname "$0")/.."
rounds="${1:-15}"
[ -f build/x64/CMakeCache.txt ] || cmake --preset x64 >/dev/null
cmake --build --preset x64 --target Mirevox startup_bare startup_launcher >/dev/null
bench="$(pwd)/build/x64/bench/startup"
state="$bench/wine"
mkdir -p "$state"
export MIREVOX_WINEPREFIX="$state/prefix"
cp build/x64/wine/wine-env.sh "$state/wine-env.sh"
trap 'cmake/wine-session.sh stop "$state"' EXIT
cmake/wine-session.sh start "$state"
. "$state/wine-env.sh"
DISPLAY="$(cat "$state/display")" "$wine" "$bench/startup_launcher.exe" "$rounds" \
    "$bench/startup_bare.exe" "$(pwd)/build/x64/Mirevox.exe"
