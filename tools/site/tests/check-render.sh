#!/bin/sh
# `check --render` from outside, over fixture/render-http: pages served over HTTP from the
# checked folder (a modern link whose text is an address, revealed by the script the page
# includes from the site's root), redirects, an address found twice on a rendered line, a page
# whose script never ends, a run stopped by a signal. Run as root it also runs as "nobody".
# Usage: check-render.sh TOOL FIXTURE-DIR WORK-DIR
set -u
tool=$1
fixture=$2
work=$3
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
# The browser's profile goes into TMPDIR; a folder of this test's own shows what is left there.
# The program runs as "nobody" too, and as root runs the browser as "nobody".
tmp=$(mktemp -d /tmp/mirevox-check-render-test.XXXXXX)
chmod 1777 "$tmp"
trap 'rm -rf "$tmp"' EXIT
cp -R "$fixture/render-http/site" "$fixture/render-http/busy" "$work/"
chmod -R a+rX "$work"
"$tool" --print-script >"$work/site/mirevox-link.js"
mkdir -p "$work/site/sub"
{
    printf '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Modern</title>\n'
    printf '<script src="/mirevox-link.js" defer></script></head>\n<body>\n<p>'
    "$tool" --style=modern shown@mirevox-fixture.net harvest.me@spamtrap.invalid \
        shown@mirevox-fixture.net
    printf '</p>\n</body></html>\n'
} >"$work/site/sub/modern.html"

# Chromium's crash handler is not in the browser's process group: it ends when it sees the
# browser gone, which takes a moment.
left_behind() {
    i=0
    while ps -eo args= | grep -F -- "$tmp" | grep -v grep >/dev/null; do
        i=$((i + 1))
        [ "$i" -lt 50 ] || { fail "$1: a browser is still running"; break; }
        sleep 0.1
    done
    [ -z "$(ls -A "$tmp")" ] || fail "$1: left in TMPDIR: $(ls -A "$tmp")"
}

# check_run NAME EXIT-CODE EXPECTED-OUTPUT [RUN-AS...] -- ARGS...
check_run() {
    name=$1
    want=$2
    expected=$3
    shift 3
    as_user=""
    while [ "$1" != -- ]; do
        as_user="$as_user $1"
        shift
    done
    shift
    # shellcheck disable=SC2086
    (cd "$work" && TMPDIR=$tmp $as_user "$tool" check --render "$@") >"$work/$name.out" 2>"$work/$name.err"
    got=$?
    [ "$got" = "$want" ] || fail "$name: exit code $got, expected $want; stderr: $(cat "$work/$name.err")"
    printf '%s\n' "$expected" >"$work/$name.expected"
    cmp -s "$work/$name.expected" "$work/$name.out" ||
        { fail "$name: output differs:"; diff "$work/$name.expected" "$work/$name.out" >&2; }
    grep -q sandbox "$work/$name.err" && fail "$name: the sandbox was off: $(cat "$work/$name.err")"
    left_behind "$name"
}

site_expected='site/redirect-meta.html:3: target@mirevox-fixture.net (rendered, after redirect to /target.html)
site/redirect-script.html:3: target@mirevox-fixture.net (rendered, after redirect to /target.html)
site/sub/modern.html:5: harvest.me@spamtrap.invalid (plain, decoy)
site/sub/modern.html:5: shown@mirevox-fixture.net (rendered)
site/target.html:3: target@mirevox-fixture.net (plain)
site/twice.html:4: twice@mirevox-fixture.net (rendered)
5 files read, 5 addresses found, 1 decoys'
check_run site 1 "$site_expected" -- site

# A page whose script never ends is reported when its time is up; the next page gets a fresh
# browser.
busy_expected='busy/busy.html: not rendered: timed out after 4 s
busy/later.html:4: later@mirevox-fixture.net (rendered)
2 files read, 1 addresses found, 0 decoys'
check_run busy 2 "$busy_expected" -- --timeout=4 busy

if [ "$(id -u)" = 0 ]; then
    check_run site-as-nobody 1 "$site_expected" setpriv --reuid=nobody --regid=nogroup --clear-groups -- site
fi

# Stopped by a signal while the browser works: browser and profile go. As root the browser
# runs as "nobody", with its sandbox.
(cd "$work" && exec env TMPDIR="$tmp" "$tool" check --render --timeout=120 busy) \
    >"$work/signal.out" 2>"$work/signal.err" &
run=$!
browser=""
i=0
while [ -z "$browser" ] && [ "$i" -lt 600 ]; do
    sleep 0.1
    browser=$(ps -eo user=,args= | grep -F -- "--user-data-dir=$tmp/mirevox-render-" |
        awk '$2 == "/usr/lib/chromium/chromium"')
    i=$((i + 1))
done
[ -n "$browser" ] || fail "signal: no browser with its profile in TMPDIR started"
case "$browser" in *--no-sandbox*) fail "signal: the browser runs without its sandbox" ;; esac
if [ "$(id -u)" = 0 ] && [ -n "$browser" ]; then
    echo "$browser" | grep -v '^nobody ' >/dev/null && fail "signal: the browser runs as root: $browser"
fi
kill -TERM "$run"
wait "$run"
got=$?
[ "$got" = 143 ] || fail "signal: exit code $got, expected 143"
left_behind signal

# A timeout that is no whole number of seconds, or without --render, is wrong use.
for args in "--render --timeout=0" "--render --timeout=1.5" "--render --timeout=" \
    "--render --timeout=100000" "--timeout=5"; do
    # shellcheck disable=SC2086
    (cd "$work" && "$tool" check $args site) >"$work/usage.out" 2>"$work/usage.err"
    got=$?
    [ "$got" = 2 ] && [ ! -s "$work/usage.out" ] && grep -q "^mirevox-link: check: " "$work/usage.err" ||
        fail "check $args: exit code $got, stdout $(cat "$work/usage.out"), stderr $(head -1 "$work/usage.err")"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "check --render: all checks passed"
