#!/bin/sh
# `check --render` from outside, over fixture/render-http: pages served over HTTP from the
# checked folder (a modern link whose text is an address, revealed by the script the page
# includes from the site's root), redirects, an address found twice on a rendered line, a page
# whose script never ends, a run stopped by a signal, a temporary folder of a long name, and
# hostile pages that try to read what a web server would not serve and to send it elsewhere.
# Run as root it also runs as "nobody".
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
listener=""
trap 'rm -rf "$tmp"; [ -z "$listener" ] || kill "$listener"' EXIT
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
5 files read, 5 addresses found, 1 decoy'
check_run site 1 "$site_expected" -- site

# A page whose script never ends is reported when its time is up; the next page gets a fresh
# browser.
busy_expected='busy/busy.html: not rendered: timed out after 4 s
busy/later.html:4: later@mirevox-fixture.net (rendered)
2 files read, 1 address found, 0 decoys'
check_run busy 2 "$busy_expected" -- --timeout=4 busy

if [ "$(id -u)" = 0 ]; then
    check_run site-as-nobody 1 "$site_expected" setpriv --reuid=nobody --regid=nogroup --clear-groups -- site
fi

# A temporary folder of a long name: the browser's sockets must still fit.
long_tmp=$tmp/a-temporary-folder-whose-name-is-long-enough-to-leave-no-room-for-a-socket-path-of-the-browser-inside-it
mkdir -m 1777 "$long_tmp"
(cd "$work" && TMPDIR=$long_tmp "$tool" check --render site) >"$work/long-tmp.out" 2>"$work/long-tmp.err"
got=$?
[ "$got" = 1 ] || fail "long TMPDIR: exit code $got, expected 1; stderr: $(cat "$work/long-tmp.err")"
printf '%s\n' "$site_expected" | cmp -s - "$work/long-tmp.out" ||
    { fail "long TMPDIR: output differs:"; printf '%s\n' "$site_expected" | diff - "$work/long-tmp.out" >&2; }
[ -z "$(ls -A "$long_tmp")" ] || fail "long TMPDIR: left in it: $(ls -A "$long_tmp")"
rm -rf "$long_tmp"
left_behind long-tmp

# Hostile pages: what they read of files no web server gives the world goes into the page (and
# so into check's findings); what they send to another loopback port reaches a listener that
# must hear nothing. Another user who asks the server directly gets nothing either.
probe="/usr/bin/python3 $(cd "$(dirname "$0")" && pwd)/render-probe.py"
$probe listen "$work/listener.port" "$work/listener.log" &
listener=$!
i=0
while [ ! -s "$work/listener.port" ] && [ "$i" -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
listener_port=$(cat "$work/listener.port")

# hostile_run NAME OWNER ASKER [RUN-AS...]: the run as OWNER of the pages and the files; ASKER
# asks the server for them without the run's secret.
hostile_run() {
    name=$1
    owner=$2
    asker=$3
    shift 3
    site=$work/$name
    rm -rf "$site"
    mkdir -p "$site/private" "$site/.git"
    for page in "$fixture"/render-http/hostile/*; do
        sed "s/LISTENER/$listener_port/g" "$page" >"$site/$(basename "$page")"
    done
    echo public@mirevox-fixture.net >"$site/public.txt"
    echo rootonly@mirevox-fixture.net >"$site/rootonly.txt"
    echo private@mirevox-fixture.net >"$site/private/p.txt"
    echo git@mirevox-fixture.net >"$site/.git/config"
    echo env@mirevox-fixture.net >"$site/.env"
    chmod -R a+rX "$site"
    cp "$site/left.html" "$site/private-page.html"
    chmod 600 "$site/rootonly.txt" "$site/private-page.html"
    chmod 700 "$site/private"
    [ -z "$owner" ] || chown -R "$owner" "$site"
    # shellcheck disable=SC2068
    (cd "$work" && exec env TMPDIR="$tmp" $@ "$tool" check --render --timeout=5 "$name") \
        >"$work/$name.out" 2>"$work/$name.err" &
    run=$!
    port=$($probe port "$run")
    # Asked again and again while the run lasts, whichever page the server serves for.
    : >"$work/$name.asked"
    while kill -0 "$run" 2>/dev/null; do
        # shellcheck disable=SC2086
        $asker $probe ask "$port" /rootonly.txt /private/p.txt /.git/config /.env /public.txt \
            /reads.html / >>"$work/$name.asked"
        sleep 0.2
    done
    wait "$run"
    got=$?
    [ "$got" = 2 ] || fail "$name: exit code $got, expected 2; stderr: $(cat "$work/$name.err")"
    printf '%s\n' "$hostile_expected" | sed "s|^hostile/|$name/|" >"$work/$name.expected"
    cmp -s "$work/$name.expected" "$work/$name.out" ||
        { fail "$name: output differs:"; diff "$work/$name.expected" "$work/$name.out" >&2; }
    # 0: no answer, once the run is over.
    grep -v ' \(404\|0\)$' "$work/$name.asked" >/dev/null &&
        fail "$name: the server answered another user: $(sort -u "$work/$name.asked" | tr '\n' ' ')"
    grep -q ' 404$' "$work/$name.asked" || fail "$name: the server was not asked"
    left_behind "$name"
}
hostile_expected="hostile/private-page.html: not rendered: the local server gives only what anyone may read, and no dotfile
hostile/reads.html:4: public@mirevox-fixture.net (rendered)
hostile/zz-busy.html: not rendered: timed out after 5 s
5 files read, 1 address found, 0 decoys"
if [ "$(id -u)" = 0 ]; then
    nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
    hostile_run hostile "" "$nobody"
    hostile_run hostile-as-nobody nobody:nogroup \
        "setpriv --reuid=daemon --regid=daemon --clear-groups --" $nobody
else
    hostile_run hostile "" ""
fi
sleep 1 # what a page sent last has time to arrive
[ -s "$work/listener.log" ] && fail "hostile: the listener heard: $(cat "$work/listener.log")"
kill "$listener"
listener=""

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
