#!/bin/sh
# File names the site commands must take whatever the platform: non-ASCII names (through the
# wide API on Windows, never the ANSI code page) and a path longer than Windows' old limit of
# 260 characters. Each page is found by check under its own name, rewritten (in the modern
# style, which leaves nothing for check to find), and then clean. Then names that must print
# escaped (each finding one line, no byte of a name acting on a terminal), and which names are
# pages.
# Usage: run-file-name-cases.sh TOOL WORK-DIR [EMULATOR]
set -u
tool=$1
work=$2
emulator=${3:-}
# Wine takes the names it is given in the locale's charset: UTF-8, as on the native side.
export LC_ALL=C.UTF-8
failures=0

fail() {
    printf "FAIL: %s\n" "$*" >&2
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
    [ -f "$work/$folder/mirevox-link.js" ] || fail "$why: the link script was not written"
    ls -A "$work/$folder" | grep -vx mirevox-link.js | grep -q mirevox &&
        fail "$why: a temporary file was left behind"
    [ "$(ls -A "$work/$folder" | grep -vx mirevox-link.js)" = "$page" ] ||
        fail "$why: the folder holds $(ls -A "$work/$folder")"
    [ "$failures" = 0 ] || exit 1
done || failures=1

# On Windows (under the emulator) pages found below a folder are named with a backslash.
sep=/
[ -n "$emulator" ] && sep='\'
# The tag that loads the link script, written at the top of the folder given.
tag='<script src="mirevox-link.js" defer></script>'
up_tag='<script src="../mirevox-link.js" defer></script>'

# expect WHAT EXIT-CODE WANTED-EXIT-CODE EXPECTED-STDOUT-LINES: the output of the last run
# ($work/out, $work/err) is exactly the lines expected (standard error empty unless
# $expected_err says otherwise), and holds no control character but the line feeds.
expected_err=
expect() {
    what=$1 code=$2 wanted=$3
    shift 3
    [ "$code" = "$wanted" ] || fail "$what: exit code $code, not $wanted"
    printf '%s\n' "$@" >"$work/expected"
    cmp -s "$work/out" "$work/expected" ||
        fail "$what: standard output is$(echo; cat -A "$work/out")$(echo; echo not; cat -A "$work/expected")"
    # Windows' standard error is in text mode: its line ends gain a carriage return.
    if [ -n "$emulator" ]; then tr -d '\r' <"$work/err" >"$work/err.lf"; else cp "$work/err" "$work/err.lf"; fi
    if [ -n "$expected_err" ]; then
        printf '%s\n' "$expected_err" | cmp -s "$work/err.lf" - ||
            fail "$what: standard error is$(echo; cat -A "$work/err")"
    else
        [ -s "$work/err.lf" ] && fail "$what: standard error is$(echo; cat -A "$work/err")"
    fi
    for stream in out err.lf; do
        tr -d '\n' <"$work/$stream" | LC_ALL=C grep -q '[[:cntrl:]]' &&
            fail "$what: a control character on standard ${stream%.lf}"
    done
    expected_err=
}
run() {
    (cd "$work" && $emulator "$tool" "$@") >"$work/out" 2>"$work/err"
    code=$?
}

# name | the name as printf writes it | as the tools print it | also on Windows (whose names
# hold no C0 control, no backslash and no byte that is not UTF-8)
escapes='line feed forging the summary|x\n0 files read, 0 addresses found, 0 decoys\n.html|x\n0 files read, 0 addresses found, 0 decoys\n.html|no
line feed forging a rewrite|forged.html: 3 links rewritten\nx.html|forged.html: 3 links rewritten\nx.html|no
carriage return|hidden\rshown.html|hidden\rshown.html|no
escape sequence|c\033[8mhidden.html|c\x1b[8mhidden.html|no
bell|bell\007.html|bell\x07.html|no
bytes that are not UTF-8|\377\376.html|\xff\xfe.html|no
backslash|back\\slash.html|back\\slash.html|no
bidirectional override|x\342\200\256lmth.html|x\u202elmth.html|yes
C1 control|nel\302\205.html|nel\u0085.html|yes
line separator|ls\342\200\250.html|ls\u2028.html|yes
plain non-ASCII|café.html|café.html|yes'
address=someone@mirevox-fixture.net
printf '%s\n' "$escapes" | while IFS='|' read -r why format printed windows; do
    [ -n "$emulator" ] && [ "$windows" = no ] && continue
    # The name keeps its last byte: printf's output ends in ".html", never in a line feed.
    name=$(printf "$format")
    rm -rf "$work/escaped"
    mkdir -p "$work/escaped"
    printf '<p><a href="mailto:%s">write</a></p>\n' "$address" >"$work/escaped/$name"
    printf 'not a page\n' >"$work/escaped/$name.txt"
    run check escaped
    expect "$why: check" "$code" 1 "escaped$sep$printed:1: $address (plain)" \
        "1 file read, 1 address found, 0 decoys"
    run rewrite --dry-run escaped
    expect "$why: rewrite --dry-run" "$code" 0 "escaped$sep$printed: 1 link to rewrite, $tag to add" \
        "escaped/mirevox-link.js: the link script would be written" \
        "1 file read, 1 would change, 1 link to rewrite, 0 anchors left alone"
    run rewrite --dry-run "escaped/$name" "escaped/$name.txt"
    expect "$why: rewrite --dry-run, given" "$code" 1 \
        "escaped/$printed.txt: left alone: not a page (.html or .htm)" \
        "escaped/$printed: 1 link to rewrite, $tag to add" \
        "escaped/mirevox-link.js: the link script would be written" \
        "1 file read, 1 left alone, 1 would change, 1 link to rewrite, 0 anchors left alone"
    if [ -z "$emulator" ]; then
        ln -s gone.html "$work/escaped/$name.htm"
        run check "escaped/$name.htm"
        expected_err="mirevox-link: cannot read escaped/$printed.htm: No such file or directory"
        expect "$why: check, a dangling link" "$code" 2 "0 files read, 1 could not be read, 0 addresses found, 0 decoys"
    fi
    [ "$failures" = 0 ] || exit 1
done || failures=1

# Which files are pages: by the name, in any letter case, the bare ".html" included; a file
# given that is not one is reported, left as it is, and fails the run.
rm -rf "$work/pages"
mkdir -p "$work/pages/operator"
page='<p><a href="mailto:someone@mirevox-fixture.net">write</a></p>'
printf '%s\n' "$page" >"$work/pages/operator/.html"
printf '%s\n' "$page" >"$work/pages/UPPER.HTM"
printf '%s\n' "x.innerHTML = '<a href=\"mailto:js@mirevox-fixture.net\">js</a>';" >"$work/pages/app.js"
printf '# Notes\n\n<a href="mailto:notes@mirevox-fixture.net">notes</a>\n' >"$work/pages/README.md"
cp "$work/pages/app.js" "$work/app.js.orig"
cp "$work/pages/README.md" "$work/README.md.orig"
run check pages/app.js pages/README.md
expect "check of files that are not pages" "$code" 2 \
    "pages/app.js: left alone: not a page (.html or .htm)" \
    "pages/README.md: left alone: not a page (.html or .htm)" \
    "0 files read, 2 left alone, 0 addresses found, 0 decoys"
run rewrite pages/app.js pages/README.md
expect "rewrite of files that are not pages" "$code" 1 \
    "pages/app.js: left alone: not a page (.html or .htm)" \
    "pages/README.md: left alone: not a page (.html or .htm)" \
    "0 files read, 2 left alone, 0 changed, 0 links rewritten, 0 anchors left alone"
run check pages
expect "check of a folder" "$code" 1 \
    "pages${sep}UPPER.HTM:1: someone@mirevox-fixture.net (plain)" \
    "pages${sep}operator$sep.html:1: someone@mirevox-fixture.net (plain)" \
    "2 files read, 2 addresses found, 0 decoys"
run check pages/operator/.html
expect "check of .html given" "$code" 1 "pages/operator/.html:1: someone@mirevox-fixture.net (plain)" \
    "1 file read, 1 address found, 0 decoys"
run rewrite --style=modern pages/operator/.html
expect "rewrite of .html given" "$code" 0 "pages/operator/.html: 1 link rewritten, $tag added" \
    "pages/operator/mirevox-link.js: the link script written" \
    "1 file read, 1 changed, 1 link rewritten, 0 anchors left alone"
printf '%s\n' "$page" >"$work/pages/operator/.html"
run rewrite --style=modern pages
expect "rewrite of a folder" "$code" 0 "pages${sep}UPPER.HTM: 1 link rewritten, $tag added" \
    "pages${sep}operator$sep.html: 1 link rewritten, $up_tag added" \
    "pages/mirevox-link.js: the link script written" \
    "2 files read, 2 changed, 2 links rewritten, 0 anchors left alone"
grep -q "mailto:someone@" "$work/pages/operator/.html" "$work/pages/UPPER.HTM" && fail "a page was not rewritten"
cmp -s "$work/pages/app.js" "$work/app.js.orig" || fail "app.js was changed"
cmp -s "$work/pages/README.md" "$work/README.md.orig" || fail "README.md was changed"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "file names: all cases passed"
