#!/bin/sh
# The real-site benchmark: `mirevox-link rewrite` (dry and writing) and `check` over the pages of
# Debian's documentation packages (DocBook, Sphinx, Texinfo, Doxygen and hand-written pages, a
# few big ones), with 1, 2 and every core, beside `cat` of the same pages, gumbo parsing them
# alone on one core (site_parse_only) and a one-threaded streaming peer on lol-html
# (peer-lolhtml.js, npm html-rewriter-wasm installed into the build folder). The packages are
# fetched with `apt-get download` and unpacked with `dpkg-deb -x` into BUILD/real-site once;
# later runs reuse them. The page cache is warm (one untimed pass first); each figure is the
# best of RUNS; a writing run works on a fresh copy of the site (copying is not timed). Prints
# MB/s and peak memory of each, then the ratios the speed goals name.
# Usage: run-real-site-bench.sh BUILD-DIR [RUNS] [STYLE]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-3}
style=${3:-classic}
here=$(cd "$(dirname "$0")" && pwd)
tool=$build/tools/mirevox-link
parse=$build/tools/site/bench/site_parse_only
peer=$build/bench-peer
peer_version=0.4.1
packages="python3.11-doc postgresql-doc-15 apache2-doc git-doc libboost1.74-doc
debian-reference-en libstdc++-12-doc"
store=$build/real-site
site=$store/site
cores=$(nproc)

if [ ! -d "$peer/node_modules/html-rewriter-wasm" ]; then
    npm install --prefix "$peer" --no-audit --no-fund --loglevel=error \
        "html-rewriter-wasm@$peer_version" >/dev/null
fi
# The site is the unpacked packages' pages (and their other files, which every command skips);
# it is made again only when the list of packages changes.
if [ "$(cat "$store/packages" 2>/dev/null)" != "$packages" ]; then
    rm -rf "$store"
    mkdir -p "$store/debs" "$site"
    (cd "$store/debs" && apt-get download $packages >/dev/null 2>&1)
    for deb in "$store"/debs/*.deb; do
        dpkg-deb -x "$deb" "$site"
    done
    printf '%s' "$packages" >"$store/packages"
fi
work=$(mktemp -d -p "$store")
trap 'rm -rf "$work"' EXIT

size=$(find "$site" -type f \( -iname '*.html' -o -iname '*.htm' \) -printf '%s\n' |
    awk '{ s += $1 } END { print s }')
pages=$(find "$site" -type f \( -iname '*.html' -o -iname '*.htm' \) | wc -l)
biggest=$(find "$site" -type f \( -iname '*.html' -o -iname '*.htm' \) -printf '%s\n' |
    sort -n | tail -1)
echo "machine: $cores cores; best of $runs runs; page cache warm; --style=$style"
echo "site: $pages pages, $(awk "BEGIN { printf \"%.1f\", $size / 1e6 }") MB," \
    "biggest $(awk "BEGIN { printf \"%.1f\", $biggest / 1e6 }") MB, from $(echo $packages)"
find "$site" -type f \( -iname '*.html' -o -iname '*.htm' \) -exec cat {} + >/dev/null

. "$here/measure-runs.sh"

# report NAME: one line of the table from the last measure; sets $rate (bytes/s).
report() {
    rate=$(awk "BEGIN { print $size / $seconds }")
    printf '%-40s %8.3f s %8.1f MB/s %6.0f MB peak\n' "$1" "$seconds" \
        "$(awk "BEGIN { print $rate / 1e6 }")" "$(awk "BEGIN { print $peak / 1024 }")"
}

# ratio NAME A B GOAL: prints A/B beside the goal it is held to.
ratio() {
    printf '%-46s %6.2fx  (goal %s)\n' "$1" "$(awk "BEGIN { print $2 / $3 }")" "$4"
}

measure 0 find "$site" -type f \( -iname '*.html' -o -iname '*.htm' \) -exec cat {} +
report "cat of all pages"
measure 0 "$parse" "$site"
report "gumbo parse alone, one core"
measure 1 node "$here/peer-lolhtml.js" "$peer/node_modules" "$work/copy"
report "peer: lol-html (one thread, writing)"
peer_rate=$rate
peer_peak=$peak

for jobs in 1 2 "$cores"; do
    measure 0 "$tool" rewrite --dry-run "--style=$style" "--jobs=$jobs" "$site"
    report "rewrite --dry-run --jobs=$jobs"
    eval "dry_$jobs=$rate dry_peak_$jobs=$peak"
    measure 1 "$tool" rewrite "--style=$style" "--jobs=$jobs" "$work/copy"
    report "rewrite --jobs=$jobs"
    eval "write_$jobs=$rate write_peak_$jobs=$peak"
    measure 0 "$tool" check "--jobs=$jobs" "$site"
    report "check --jobs=$jobs"
    eval "check_$jobs=$rate check_peak_$jobs=$peak"
done

echo
eval "dry_all=\$dry_$cores write_all=\$write_$cores check_all=\$check_$cores"
eval "write_peak_all=\$write_peak_$cores check_peak_all=\$check_peak_$cores"
ratio "rewrite, $cores cores / peer" "$write_all" "$peer_rate" ">= 5"
ratio "check, $cores cores / peer" "$check_all" "$peer_rate" ">= 5"
ratio "rewrite --jobs=1 / peer" "$write_1" "$peer_rate" ">= 1"
ratio "check --jobs=1 / peer" "$check_1" "$peer_rate" ">= 1"
for name in dry write check; do
    eval "one=\$${name}_1 two=\$${name}_2 all=\$${name}_all"
    ratio "$name: 2 cores / 1" "$two" "$one" ">= 1.8"
    ratio "$name: $cores cores / 1" "$all" "$one" ">= 10"
done
ratio "rewrite writing / dry run, $cores cores" "$write_all" "$dry_all" ">= 0.8"
ratio "rewrite writing / dry run, 1 core" "$write_1" "$dry_1" ">= 0.8"
ratio "peer peak memory / rewrite's, $cores cores" "$peer_peak" "$write_peak_all" ">= 1"
ratio "peer peak memory / check's, $cores cores" "$peer_peak" "$check_peak_all" ">= 1"
