#!/bin/sh
# Time against page size for the shapes that once took the square of their size: each shape
# (hostile_page.py) at N, 2N, 4N and 8N (default N 12,500), under `rewrite --dry-run`,
# `rewrite --style=modern --dry-run` and `check`. Prints CPU seconds, the page's size and the
# CPU time per byte against the smallest page's (flat: linear), and the first line the command
# printed about the page. Not a timed test. Usage: hostile-pages.sh BUILD-DIR [N]
set -eu
build=$1
n=${2:-12500}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$build/tools/mirevox-link

# cpu TOOL ARGS...: CPU seconds, the output in $work/out
cpu() {
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >"$work/out" 2>&1 || true
    tail -n 1 "$work/time" | awk '{ printf "%.2f\n", $1 + $2 }'
}

printf '%-11s %-9s %-10s %8s %7s %s\n' shape size command seconds ratio "first line"
for shape in siblings nested attributes formatting; do
    for command in rewrite modern check; do
        base=
        for times in 1 2 4 8; do
            page=$work/$shape.html
            python3 "$here/hostile_page.py" "$page" "$shape" $((n * times))
            bytes=$(stat -c %s "$page")
            case $command in
            rewrite) seconds=$(cpu "$tool" rewrite --dry-run "$page") ;;
            modern) seconds=$(cpu "$tool" rewrite --style=modern --dry-run "$page") ;;
            check) seconds=$(cpu "$tool" check "$page") ;;
            esac
            # per byte against the smallest; a hundredth of a second at least, the clock's grain
            perbyte=$(awk "BEGIN { s = $seconds < 0.01 ? 0.01 : $seconds; printf \"%.9f\", s / $bytes }")
            base=${base:-$perbyte}
            ratio=$(awk "BEGIN { printf \"%.2f\", $perbyte / $base }")
            first=$(grep -v '@example.org (plain' "$work/out" | head -n 1 | sed "s|$work/||")
            printf '%-11s %-9s %-10s %8s %7s %s\n' "$shape" "$bytes" "$command" "$seconds" "$ratio" "$first"
        done
    done
done
