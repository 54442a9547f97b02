#!/bin/sh
# The site commands from outside, over a copy of the fixture site: outputs and exit codes
# against the expected ones in fixture/expected, the pages against fixture/golden-classic and
# fixture/golden-modern.
# With MIREVOX_UPDATE_GOLDEN=1 it writes the expected files and golden pages instead.
# Usage: run-site-commands.sh TOOL FIXTURE-DIR WORK-DIR [EMULATOR]
# With an emulator (Wine) the Windows tool runs the same cases, with the same expected files and
# golden pages, except those it cannot meet there: Wine shows a Unix symbolic link as a plain
# folder, so the link cases compare with the native tool's outputs for the site without the
# link (expected/without-link); no browser runs under Wine, so --render must say that none is
# found; file modes and privileges are the native file-system cases'.
set -u
tool=$1
fixture=$2
work=$3
emulator=${4:-}
expected=$fixture/expected
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# tool ARGS...: the tool, through the emulator if there is one.
tool() {
    $emulator "$tool" "$@"
}

# run NAME EXIT-CODE ARGS...: runs the tool in the work folder, compares its exit code and its
# standard output with NAME.txt in $into (expected/ unless set). The Windows tool names the
# pages it finds as Windows shows them, with backslashes; the expected files, with slashes,
# serve both once the separators are the same.
run() {
    name=$1
    want=$2
    shift 2
    (cd "$work" && tool "$@") >"$work/$name.out" 2>"$work/$name.err"
    got=$?
    [ "$got" = "$want" ] || fail "$name: exit code $got, expected $want; stderr: $(cat "$work/$name.err")"
    if [ -n "$emulator" ]; then
        tr '\\' / <"$work/$name.out" >"$work/$name.slashes" && mv "$work/$name.slashes" "$work/$name.out"
    fi
    into=${into:-$expected}
    if [ "${MIREVOX_UPDATE_GOLDEN:-}" = 1 ]; then
        mkdir -p "$into"
        cp "$work/$name.out" "$into/$name.txt"
    elif ! cmp -s "$work/$name.out" "$into/$name.txt"; then
        fail "$name: output differs from $into/$name.txt:"
        diff "$into/$name.txt" "$work/$name.out" >&2
    fi
    into=
}

same_tree() {
    diff -r "$1" "$2" >/dev/null || { fail "$3"; diff -r "$1" "$2" | head -20 >&2; }
}

rm -rf "$work"
mkdir -p "$work" "$expected"
# A symlinked folder inside the site that leads out of it: check reads it, as a web server
# follows it; rewrite leaves it alone and says so.
mkdir -p "$work/outside"
printf '<a href="mailto:outside@mirevox-fixture.net">x</a>\n' >"$work/outside/o.html"

# link_out yes|no: the link out of the site, or none.
link_out() {
    if [ "$1" = yes ]; then
        ln -s ../outside "$work/site/linked"
    fi
}

# rewrite_and_check LINKED EXPECTED-DIR: the site rewritten and checked, with the link out of it
# or without.
rewrite_and_check() {
    rm -rf "$work/site"
    cp -R "$fixture/site" "$work/site"
    link_out "$1"
    into=$2 run check-before 1 check site
    into=$2 run rewrite-dry-run 0 rewrite --style=classic --dry-run site
    rm -f "$work/site/linked"
    same_tree "$fixture/site" "$work/site" "--dry-run changed the site"
    link_out "$1"
    into=$2 run rewrite 0 rewrite --style=classic site
    into=$2 run rewrite-again 0 rewrite --style=classic site
    into=$2 run check-after 1 check site
    rm -f "$work/site/linked"
    if [ "${MIREVOX_UPDATE_GOLDEN:-}" = 1 ]; then
        rm -rf "$fixture/golden-classic"
        cp -R "$work/site" "$fixture/golden-classic"
    else
        same_tree "$fixture/golden-classic" "$work/site" "rewritten site differs from golden-classic"
    fi
    ls -A "$work/site" | grep -q mirevox && fail "a temporary file was left behind"
}
[ -z "$emulator" ] && rewrite_and_check yes "$expected"
rewrite_and_check no "$expected/without-link"

# The modern style, the default: what harvesters found in the rewritten anchors is gone.
rm -rf "$work/site"
cp -R "$fixture/site" "$work/site"
run rewrite-modern 0 rewrite site
run rewrite-modern-again 0 rewrite --style=modern site
run check-after-modern 1 check site
run check-after-modern-sub 0 check site/sub
# SARIF names each page by a URI with a slash between its path's parts, whichever separator the
# platform writes (a backslash on Windows).
(cd "$work" && tool check --format=sarif site) >"$work/sarif.out" 2>"$work/sarif.err"
got=$?
[ "$got" = 1 ] || fail "check --format=sarif: exit code $got, expected 1: $(cat "$work/sarif.err")"
grep -qF '"uri":"site/sub/deeper.HTM"' "$work/sarif.out" ||
    fail "check --format=sarif: URIs $(grep -o '"uri":"[^"]*"' "$work/sarif.out" | sort -u)"
if [ "${MIREVOX_UPDATE_GOLDEN:-}" = 1 ]; then
    rm -rf "$fixture/golden-modern"
    cp -R "$work/site" "$fixture/golden-modern"
else
    same_tree "$fixture/golden-modern" "$work/site" "modern rewrite differs from golden-modern"
fi

# Pages in other encodings, each decided as a browser decides it: check decodes them and
# reports the one it cannot decode as unread; rewrite does the windows-1252 page whose
# declaration comes late and leaves whole the others, and the page whose declaration its link
# code would push out of the first 1024 bytes.
cp -R "$fixture/encodings" "$work/encodings"
run check-encodings 2 check encodings
run rewrite-encodings 0 rewrite --style=classic encodings
# golden-encodings/ holds the pages rewrite changes; every other page stays byte for byte.
for page in "$fixture/encodings"/*; do
    name=$(basename "$page")
    golden=$fixture/golden-encodings/$name
    if [ "${MIREVOX_UPDATE_GOLDEN:-}" = 1 ]; then
        rm -f "$golden"
        cmp -s "$page" "$work/encodings/$name" || cp "$work/encodings/$name" "$golden"
    fi
    [ -e "$golden" ] || golden=$page
    cmp -s "$golden" "$work/encodings/$name" || fail "encodings/$name differs from $golden"
done

cp -R "$fixture/decoys" "$work/decoys"
run check-decoys 0 check --decoy=TRAP@spam.mirevox-fixture.net decoys
run check-decoys-without-option 1 check decoys
# A page for each way of writing an address that a simple harvester still reads, and one with
# the look-alikes that stay quiet.
cp -R "$fixture/harvest" "$work/harvest"
run check-harvest 1 check harvest
# What the page's scripts write, as the browser leaves the page (Debian's chromium).
cp -R "$fixture/render" "$work/render"
if [ -z "$emulator" ]; then
    run check-render 1 check --render render
    # A browser named that is not there is said so, and nothing else is tried.
    (cd "$work" && MIREVOX_BROWSER=/nowhere/chromium tool check --render render) >/dev/null 2>"$work/no-browser.err"
    got=$?
    [ "$got" = 2 ] || fail "named browser missing: exit code $got, expected 2"
    grep -q '^mirevox-link: check: --render MIREVOX_BROWSER names /nowhere/chromium, which is no program' "$work/no-browser.err" ||
        fail "named browser missing not reported: $(cat "$work/no-browser.err")"
else
    # No browser under Wine: said so, with how to name one, as a usage error.
    (cd "$work" && MIREVOX_BROWSER= tool check --render render) >/dev/null 2>"$work/no-browser.err"
    got=$?
    [ "$got" = 2 ] || fail "no browser: exit code $got, expected 2"
    grep -q "^mirevox-link: check: --render found neither Chrome nor Edge .*; set MIREVOX_BROWSER to the path of chrome.exe or msedge.exe" "$work/no-browser.err" ||
        fail "no browser not reported: $(cat "$work/no-browser.err")"
    (cd "$work" && MIREVOX_BROWSER='C:\nowhere\chrome.exe' tool check --render render) >/dev/null 2>"$work/no-browser.err"
    got=$?
    [ "$got" = 2 ] || fail "named browser missing: exit code $got, expected 2"
    grep -q 'MIREVOX_BROWSER names C:.nowhere.chrome.exe, which is no file' "$work/no-browser.err" ||
        fail "named browser missing not reported: $(cat "$work/no-browser.err")"
fi
run check-missing 2 check site/none.html
run rewrite-missing 1 rewrite site/none.html
run rewrite-usage 2 rewrite --colour=red site
run rewrite-no-path 2 rewrite --dry-run
run check-usage 2 check --decoy site

# A page its permissions mark read-only is reported and kept; the other pages are done, by
# root too (who may write anything).
rm -rf "$work/site"
cp -R "$fixture/site" "$work/site"
chmod 444 "$work/site/index.html"
# Wine shows a file without write permission as one with the read-only attribute.
(cd "$work" && tool rewrite --style=classic site) >"$work/read-only.out" 2>"$work/read-only.raw"
got=$?
tr -d '\r' <"$work/read-only.raw" | tr '\\' / >"$work/read-only.err"
[ "$got" = 1 ] || fail "read-only page: exit code $got, expected 1"
why="its owner has no write permission"
[ -n "$emulator" ] && why="its read-only attribute is set"
grep -q "^mirevox-link: cannot write site/index.html: read-only ($why)$" "$work/read-only.err" ||
    fail "read-only page not reported: $(cat "$work/read-only.err")"
cmp -s "$fixture/site/index.html" "$work/site/index.html" || fail "read-only page was changed"
cmp -s "$fixture/golden-classic/crlf.htm" "$work/site/crlf.htm" || fail "other pages not done"
ls -A "$work/site" | grep -q mirevox && fail "a temporary file was left behind"

# A page that cannot be read is reported and kept; rewrite does the other pages and gives 1,
# check gives 2. (Natively: Wine as root reads every file.)
if [ -z "$emulator" ]; then
rm -rf "$work/site"
cp -R "$fixture/site" "$work/site"
chmod 000 "$work/site/sub/plain.html"
# Root reads anything, so as root the tool runs without the capabilities that allow that.
as_user=""
if [ "$(id -u)" = 0 ]; then
    as_user="setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search,-fowner --"
fi
(cd "$work" && $as_user "$tool" rewrite --style=classic site) >"$work/unreadable.out" 2>"$work/unreadable.err"
got=$?
[ "$got" = 1 ] || fail "unreadable page, rewrite: exit code $got, expected 1"
grep -q "^mirevox-link: cannot read site/sub/plain.html: Permission denied$" "$work/unreadable.err" ||
    fail "unreadable page not reported by rewrite: $(cat "$work/unreadable.err")"
cmp -s "$fixture/golden-classic/crlf.htm" "$work/site/crlf.htm" || fail "unreadable page: other pages not done"
(cd "$work" && $as_user "$tool" check site) >"$work/unreadable.out" 2>"$work/unreadable.err"
got=$?
[ "$got" = 2 ] || fail "unreadable page, check: exit code $got, expected 2"
grep -q "^mirevox-link: cannot read site/sub/plain.html: Permission denied$" "$work/unreadable.err" ||
    fail "unreadable page not reported by check: $(cat "$work/unreadable.err")"
chmod 644 "$work/site/sub/plain.html"
fi

# The progress line is for a terminal (run-same-with-jobs.sh gives it one): none in a log, for
# 300 files or for more.
mkdir -p "$work/many"
i=0
while [ "$i" -lt 300 ]; do
    printf '<p>%s</p>\n' "$i" >"$work/many/p$i.html"
    i=$((i + 1))
done
printf '<p>one more</p>\n' >"$work/many/last.html"
(cd "$work" && tool rewrite --dry-run many) 2>&1 >/dev/null | tr -d '\r' >"$work/progress-301.err"
[ -s "$work/progress-301.err" ] && fail "progress for 301 files in a log: $(head -2 "$work/progress-301.err")"

# A folder in the path that is a file: unreadable for everyone, root included.
run rewrite-not-a-folder 1 rewrite site/index.html/page.html

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "site commands: all checks passed"
