#!/bin/sh
# The rewrite benchmark: `mirevox-link rewrite --dry-run` over a generated site beside gumbo
# parsing the same files alone (both read the files; the page cache is warm for both after a
# first untimed pass). Prints each time, best of RUNS, and the ratio.
# Usage: run-bench.sh BUILD-DIR [PAGES] [BYTES] [LINKS] [RUNS]
set -eu
build=$1
pages=${2:-10000}
bytes=${3:-20480}
links=${4:-3}
runs=${5:-3}
here=$(dirname "$0")
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
python3 "$here/generate_site.py" "$site" "$pages" "$bytes" "$links"
echo "site: $pages pages, $(du -sh "$site" | cut -f1), $links links each"

tool=$build/tools/mirevox-link
parse=$build/tools/site/bench/site_parse_only
"$tool" rewrite --dry-run "$site" >/dev/null 2>&1

best() { sort -n | head -1; }
rewrite_times=""
parse_times=""
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s.%N)
    "$tool" rewrite --dry-run "$site" >/dev/null 2>&1
    end=$(date +%s.%N)
    rewrite_times="$rewrite_times $(awk "BEGIN { print $end - $start }")"
    parse_times="$parse_times $("$parse" "$site")"
    i=$((i + 1))
done
rewrite=$(echo "$rewrite_times" | tr ' ' '\n' | grep . | best)
parse=$(echo "$parse_times" | tr ' ' '\n' | grep . | best)
echo "rewrite --dry-run: ${rewrite} s"
echo "gumbo parse alone: ${parse} s"
echo "ratio: $(awk "BEGIN { printf \"%.2f\", $rewrite / $parse }")"
