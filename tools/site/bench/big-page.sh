#!/bin/sh
# The memory benchmark: `rewrite --dry-run` and `check` over one generated single-line page of
# SIZE bytes (default 200 MB), each of the two kinds (prose with a mail link every ten
# paragraphs; a mail link every 170 bytes) in windows-1252 and UTF-8, under /usr/bin/time -v.
# Prints CPU seconds, peak memory and peak memory per byte of page; with OLD-TOOL, the same
# for that build and the ratio old/new. Usage: big-page.sh BUILD-DIR [SIZE] [OLD-TOOL]
set -eu
build=$1
size=${2:-200000000}
old=${3:-}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$build/tools/mirevox-link

# measure TOOL ARGS...: prints "CPU-SECONDS PEAK-KB"
measure() {
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time" || true
    awk -F': ' '/User time/ { cpu += $2 } /System time/ { cpu += $2 }
                /Maximum resident/ { kb = $2 } END { printf "%.1f %d\n", cpu, kb }' "$work/time"
}

printf '%-22s %-8s %-18s %-18s %s\n' page command new old old/new
for kind in text dense; do
    for charset in windows-1252 utf-8; do
        page=$work/$kind-$charset.html
        python3 "$here/big_page.py" "$page" "$size" "$kind" "$charset"
        bytes=$(stat -c %s "$page")
        for command in "rewrite --dry-run" check; do
            set -- $(measure "$tool" $command "$page")
            new="$1 s $(awk "BEGIN { printf \"%.0f MB %.1fx\", $2 / 1024, $2 * 1024 / $bytes }")"
            newkb=$2
            oldtext=-
            ratio=-
            if [ -n "$old" ]; then
                set -- $(measure "$old" $command "$page")
                oldtext="$1 s $(awk "BEGIN { printf \"%.0f MB %.1fx\", $2 / 1024, $2 * 1024 / $bytes }")"
                ratio=$(awk "BEGIN { printf \"%.2f\", $2 / $newkb }")
            fi
            printf '%-22s %-8s %-18s %-18s %s\n' "$kind $charset" "${command%% *}" "$new" "$oldtext" "$ratio"
        done
        rm -f "$page"
    done
done
