#!/bin/sh
# Starts or stops the Wine session that the Windows tests run in:
#   wine-session.sh start STATE-DIR   prefix, display, persistent wineserver
#   wine-session.sh stop STATE-DIR
# A persistent wineserver plus one warm-up process keeps each test's Wine start at a
# fraction of a second instead of about three. The build's configuration writes the
# environment (prefix, loader, debug channels, DLL overrides) into STATE-DIR/wine-env.sh.
set -eu
action="$1"
mkdir -p "$2"
state="$(cd "$2" && pwd)"
if [ ! -f "$state/wine-env.sh" ]; then
    echo "wine-session.sh: $state/wine-env.sh missing; configure the build first" >&2
    exit 1
fi
. "$state/wine-env.sh"

stop_session() {
    wineserver -k 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
        rm -f "$state/xvfb.pid"
    fi
    rm -f "$state/display" "$state/display.number"
}

start_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 </dev/null; then
        echo "$DISPLAY" >"$state/display"
        return
    fi
    # Xvfb picks a free display itself and writes its number once it serves it: two sessions
    # starting at once (builds side by side) never share a display, whose windows would cover
    # each other's in the tests that read the screen.
    rm -f "$state/display.number"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state/display.number" \
        >/dev/null 2>&1 </dev/null &
    echo $! >"$state/xvfb.pid"
    tries=0
    until [ -s "$state/display.number" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    echo ":$(head -n 1 "$state/display.number")" >"$state/display"
}

# Settings that make windows behave without a window manager and crashes end the process.
configure_prefix() {
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${MIREVOX_WINE_DPI:-96}" /f
}

case "$action" in
start)
    mkdir -p "$state"
    stop_session
    start_display
    DISPLAY="$(cat "$state/display")"
    export DISPLAY
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$wine" wineboot -i >/dev/null 2>&1 </dev/null
    fi
    configure_prefix >/dev/null 2>&1 </dev/null
    wineserver -w </dev/null >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
stop)
    stop_session
    ;;
*)
    echo "usage: wine-session.sh start|stop STATE-DIR" >&2
    exit 2
    ;;
esac
