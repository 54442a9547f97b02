#!/bin/sh
# The code that Generate copies, as X11 programs see it on the clipboard while Mirevox runs.
#   x11-clipboard.sh BUILD-DIR EMULATOR HANDOFF-PROGRAM
# The hand-off program (ClipboardHandoff.cpp) starts Mirevox, presses Generate, writes the
# expected text into BUILD-DIR/x11-clipboard and keeps Mirevox running until "read" appears.
set -eu
build="$1"
emulator="$2"
handoff="$3"
work="$build/x11-clipboard"
DISPLAY="$(cat "$build/wine/display")"
export DISPLAY

rm -rf "$work"
mkdir -p "$work"

# Something else on the X11 clipboard first, so that only Mirevox's copy can pass.
printf 'put there by the test script' >"$work/before.txt"
xclip -i -quiet -selection clipboard "$work/before.txt" </dev/null >/dev/null 2>&1 &
holder=$!

"$emulator" "$handoff" </dev/null >"$work/handoff.log" 2>&1 &
handoff_pid=$!

finish() {
    touch "$work/read"
    wait "$handoff_pid" 2>/dev/null || true
    kill "$holder" 2>/dev/null || true
}
trap finish EXIT

tries=0
until [ -f "$work/expected.txt" ]; do
    if ! kill -0 "$handoff_pid" 2>/dev/null; then
        echo "the hand-off program ended early:" >&2
        cat "$work/handoff.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || { echo "no expected text after 30 s" >&2; exit 1; }
    sleep 0.1
done

# X11 gets the copy a moment after the Windows side; line breaks arrive as LF.
tr -d '\r' <"$work/expected.txt" >"$work/expected-x11.txt"
tries=0
until timeout 5 xclip -o -selection clipboard -t UTF8_STRING >"$work/x11.txt" 2>/dev/null &&
    cmp -s "$work/x11.txt" "$work/expected-x11.txt"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 50 ]; then
        echo "the X11 clipboard holds:" >&2
        cat "$work/x11.txt" >&2
        echo >&2
        echo "expected:" >&2
        cat "$work/expected-x11.txt" >&2
        echo >&2
        exit 1
    fi
    sleep 0.1
done
echo "X11 clipboard holds the generated code ($(wc -c <"$work/x11.txt") bytes)"
