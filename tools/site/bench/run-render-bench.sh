#!/bin/sh
# The --render benchmark: `mirevox-link check --render` (one browser for all pages, over HTTP)
# against the way it used to render, one headless chromium started per page with --dump-dom
# from file:// (run here as that loop). Prints pages per second for each page count and the
# ratio. The per-page way is timed on OLD-PAGES pages at most, as its rate does not depend on
# the count.
# Usage: run-render-bench.sh BUILD-DIR [OLD-PAGES] [COUNT...]   (defaults: 10, then 10 200)
set -eu
build=$1
old_pages=${2:-10}
[ $# -ge 2 ] && shift 2 || shift $#
counts=${*:-10 200}
here=$(dirname "$0")
tool=$build/tools/mirevox-link
browser=/usr/bin/chromium
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate() { awk "BEGIN { printf \"%.2f\", $1 / ($3 - $2) }"; }

# The per-page way, as the tool did it: a fresh profile and a browser start for each page.
per_page() {
    for page in $(find "$1" -name '*.html' | sort | head -n "$2"); do
        profile=$(mktemp -d)
        "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
            --disable-background-networking --disable-component-update --disable-sync \
            --user-data-dir="$profile" --timeout=10000 --dump-dom "file://$(realpath "$page")" \
            >/dev/null 2>&1 || true
        rm -rf "$profile"
    done
}

python3 "$here/generate_site.py" "$work/old" "$old_pages" 20480 3
start=$(date +%s.%N)
per_page "$work/old" "$old_pages"
end=$(date +%s.%N)
old_rate=$(rate "$old_pages" "$start" "$end")
echo "one browser per page (--dump-dom): $old_pages pages, $old_rate pages/s"

for count in $counts; do
    rm -rf "$work/site"
    python3 "$here/generate_site.py" "$work/site" "$count" 20480 3
    start=$(date +%s.%N)
    "$tool" check --render "$work/site" >"$work/out" 2>&1 || true
    end=$(date +%s.%N)
    grep -q "^$count files read" "$work/out" || { echo "check --render failed:" >&2; tail -5 "$work/out" >&2; exit 1; }
    new_rate=$(rate "$count" "$start" "$end")
    echo "check --render: $count pages, $new_rate pages/s, $(awk "BEGIN { printf \"%.1f\", $new_rate / $old_rate }") times the per-page rate"
done
