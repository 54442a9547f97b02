#!/bin/sh
# The memory benchmark: `rewrite --dry-run` and `check` over one generated single-line page of
# SIZE bytes (default 200 MB), each of the two kinds (prose with a mail link every ten
# paragraphs; a mail link every 170 bytes) in windows-1252 and UTF-8, under /usr/bin/time -v.
# Prints CPU seconds, peak memory and peak memory per byte of page, beside gumbo parsing the
# page alone (site_parse_only: the floor, its tree); with OLD-TOOL, the same for that build and
# the ratio of their peaks old/new. Usage: big-page.sh BUILD-DIR [SIZE] [OLD-TOOL]
set -eu
build=$1
size=${2:-200000000}
old=${3:-}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$build/tools/mirevox-link
parse=$build/tools/site/bench/site_parse_only

# measure TOOL ARGS...: prints "CPU-SECONDS PEAK-KB"
measure() {
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time" || true
    awk -F': ' '/User time/ { cpu += $2 } /System time/ { cpu += $2 }
                /Maximum resident/ { kb = $2 } END { printf "%.1f %d\n", cpu, kb }' "$work/time"
}

# shown CPU-SECONDS PEAK-KB BYTES: "CPU s, MB, MB per byte of page"
shown() { awk "BEGIN { printf \"%.1f s %.0f MB %.1fx\", $1, $2 / 1024, $2 * 1024 / $3 }"; }

printf '%-20s %-8s %-20s %-20s %s\n' page command new old old/new
for kind in text dense; do
    for charset in windows-1252 utf-8; do
        page=$work/$kind-$charset.html
        python3 "$here/big_page.py" "$page" "$size" "$kind" "$charset"
        bytes=$(stat -c %s "$page")
        set -- $(measure "$parse" "$page")
        printf '%-20s %-8s %s\n' "$kind $charset" parse "$(shown "$1" "$2" "$bytes")"
        for command in "rewrite --dry-run" check; do
            set -- $(measure "$tool" $command "$page")
            new=$(shown "$1" "$2" "$bytes")
            newkb=$2
            oldtext=-
            ratio=-
            if [ -n "$old" ]; then
                set -- $(measure "$old" $command "$page")
                oldtext=$(shown "$1" "$2" "$bytes")
                ratio=$(awk "BEGIN { printf \"%.2f\", $2 / $newkb }")
            fi
            printf '%-20s %-8s %-20s %-20s %s\n' "$kind $charset" "${command%% *}" "$new" "$oldtext" "$ratio"
        done
        rm -f "$page"
    done
done
