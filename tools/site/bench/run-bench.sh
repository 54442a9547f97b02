#!/bin/sh
# The site benchmark: `mirevox-link rewrite` (dry and writing, and writing with one worker, to
# show what the other cores add) and `check` over a generated site, beside `cat` of the same
# pages, gumbo parsing them alone, and a streaming peer on lol-html
# (tools/site/bench/peer-lolhtml.js, npm html-rewriter-wasm installed into the build folder, not
# into the project's dependencies). The page cache is warm (one untimed pass first); each
# figure is the best of RUNS; a writing run works on a fresh copy of the site (copying is not
# timed). Prints MB/s and peak memory for each, and the ratios of `rewrite` to the peer and to
# itself on one worker.
# Usage: run-bench.sh BUILD-DIR [PAGE-COUNTS] [RUNS] [BYTES] [LINKS]
#   e.g. run-bench.sh build/linux "200 2000" 5
set -eu
build=$(cd "$1" && pwd)
counts=${2:-200 2000}
runs=${3:-5}
bytes=${4:-20480}
links=${5:-3}
here=$(cd "$(dirname "$0")" && pwd)
tool=$build/tools/mirevox-link
parse=$build/tools/site/bench/site_parse_only
peer=$build/bench-peer
peer_version=0.4.1

if [ ! -d "$peer/node_modules/html-rewriter-wasm" ]; then
    npm install --prefix "$peer" --no-audit --no-fund --loglevel=error \
        "html-rewriter-wasm@$peer_version" >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores; best of $runs runs; page cache warm"

site=$work/site
. "$here/measure-runs.sh"

report() {
    rate=$(awk "BEGIN { printf \"%.1f\", $size / $seconds / 1e6 }")
    printf '%-34s %8.3f s %8s MB/s %8s MB peak\n' "$1" "$seconds" "$rate" \
        "$(awk "BEGIN { printf \"%.0f\", $peak / 1024 }")"
}

for pages in $counts; do
    rm -rf "$work/site"
    python3 "$here/generate_site.py" "$work/site" "$pages" "$bytes" "$links"
    size=$(find "$work/site" -type f -name '*.html' -printf '%s\n' | awk '{ s += $1 } END { print s }')
    echo
    echo "site: $pages pages, $(awk "BEGIN { printf \"%.1f\", $size / 1e6 }") MB, $links mail links each"
    find "$work/site" -type f -exec cat {} + >/dev/null
    measure 0 find "$work/site" -type f -exec cat {} +
    report "cat of all pages"
    measure 0 "$parse" "$work/site"
    report "gumbo parse alone"
    measure 0 "$tool" rewrite --dry-run "$work/site"
    report "mirevox-link rewrite --dry-run"
    measure 1 "$tool" rewrite "$work/copy"
    report "mirevox-link rewrite"
    rewrite_rate=$(awk "BEGIN { print $size / $seconds }")
    measure 1 "$tool" rewrite --jobs=1 "$work/copy"
    report "mirevox-link rewrite --jobs=1"
    one_worker_rate=$(awk "BEGIN { print $size / $seconds }")
    measure 0 "$tool" check "$work/site"
    report "mirevox-link check"
    measure 1 node "$here/peer-lolhtml.js" "$peer/node_modules" "$work/copy"
    report "peer: lol-html (html-rewriter-wasm)"
    peer_rate=$(awk "BEGIN { print $size / $seconds }")
    echo "rewrite / peer throughput: $(awk "BEGIN { printf \"%.2f\", $rewrite_rate / $peer_rate }")x"
    echo "rewrite / rewrite --jobs=1 throughput: $(awk "BEGIN { printf \"%.2f\", $rewrite_rate / $one_worker_rate }")x"
done
