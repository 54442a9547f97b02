#!/bin/sh
# File names the site commands must take whatever the platform: non-ASCII names (through the
# wide API on Windows, never the ANSI code page) and a path longer than Windows' old limit of
# 260 characters. Each page is found by check under its own name, rewritten (in the modern
# style, which leaves nothing for check to find), and then clean.
# Usage: run-file-name-cases.sh TOOL WORK-DIR [EMULATOR]
set -u
tool=$1
work=$2
emulator=${3:-}
# Wine takes the names it is given in the locale's charset: UTF-8, as on the native side.
export LC_ALL=C.UTF-8
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

long=$(printf '%0200d' 0 | tr 0 d)
# folder|page|why: one case a line.
cases="umlaut|café-Übersicht.html|Latin letters beyond ASCII
cjk|連絡先.htm|characters outside every Western code page
emoji|📧 mail.html|a character beyond the Basic Multilingual Plane (a UTF-16 surrogate pair)
$long|$(printf '%0200d' 0 | tr 0 p).html|a path of more than 400 characters"

rm -rf "$work"
mkdir -p "$work"
echo "$cases" | while IFS='|' read -r folder page why; do
    mkdir -p "$work/$folder"
    printf '<p><a href="mailto:someone@mirevox-fixture.net">write</a></p>\n' >"$work/$folder/$page"
    out=$( (cd "$work" && $emulator "$tool" check "$folder") 2>&1 | tr -d '\r' | tr '\\' /)
    echo "$out" | grep -qF "$folder/$page:1: someone@mirevox-fixture.net (plain)" ||
        fail "$why: check did not name the page: $out"
    out=$( (cd "$work" && $emulator "$tool" rewrite --style=modern "$folder") 2>&1)
    [ $? = 0 ] || fail "$why: rewrite failed: $out"
    grep -q "mailto:someone@" "$work/$folder/$page" && fail "$why: the page was not rewritten"
    (cd "$work" && $emulator "$tool" check "$folder") >/dev/null 2>&1 ||
        fail "$why: check found an address after rewrite"
    ls -A "$work/$folder" | grep -q mirevox && fail "$why: a temporary file was left behind"
    [ "$(ls -A "$work/$folder")" = "$page" ] || fail "$why: the folder holds $(ls -A "$work/$folder")"
    [ "$failures" = 0 ] || exit 1
done || failures=1

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "file names: all cases passed"
