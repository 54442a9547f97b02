#!/bin/sh
# A site author's journey, in each style: check, rewrite, check again, on a copy of the fixture
# site and on a generated one. After the rewrite, every address check finds (without rendering)
# is a decoy, a public address, or one that rewrite reported on that page and line: an anchor
# left alone, an address left visible, or the page left whole. The rewrite finds less than the
# first check, and a second rewrite changes nothing.
# Usage: run-journey.sh TOOL FIXTURE-DIR GENERATOR WORK-DIR
set -u
tool=$1
fixture=$2
generator=$3
work=$4
failures=0

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# The number in a summary line before WORD ("31 addresses found" gives 31 for "addresses").
count_of() { sed -n "\$s/.* \([0-9][0-9]*\) $2.*/\1/p" "$1"; }

# journey NAME STYLE: the three commands in $work/NAME-STYLE/site.
journey() {
    name=$1 style=$2
    dir=$work/$name-$style
    (
        cd "$dir" || exit 1
        "$tool" check site >check-before.txt 2>&1
        echo $? >check-before.code
        "$tool" rewrite --style="$style" site >rewrite.txt 2>&1
        echo $? >rewrite.code
        "$tool" check site >check-after.txt 2>&1
        echo $? >check-after.code
        cp -R site site-once
        "$tool" rewrite --style="$style" site >rewrite-again.txt 2>&1
    )
    what="$name, $style"
    [ "$(cat "$dir/check-before.code")" = 1 ] || fail "$what: the first check found nothing"
    [ "$(cat "$dir/rewrite.code")" = 0 ] || fail "$what: rewrite failed: $(cat "$dir/rewrite.txt")"
    # The classic line spells each address in quoted characters, which check reads (and rewrite
    # reports); the modern element leaves nothing of it.
    if [ "$style" = modern ]; then
        before=$(count_of "$dir/check-before.txt" addresses)
        after=$(count_of "$dir/check-after.txt" addresses)
        [ -n "$before" ] && [ -n "$after" ] && [ "$after" -lt "$before" ] ||
            fail "$what: check found $before addresses before rewrite and $after after"
        grep -qE ': (anchor )?left (alone|visible): ' "$dir/rewrite.txt" ||
            [ "$(cat "$dir/check-after.code")" = 0 ] ||
            fail "$what: rewrite reported nothing left, and check after it failed"
    fi
    # Each finding that counts, FILE:LINE: ADDRESS (technique).
    grep -v ', decoy)$' "$dir/check-after.txt" | grep -v ', public)$' |
        grep -E '^[^ ]+:[0-9]+: [^ ]+ \([a-z -]+\)$' >"$dir/findings.txt"
    while IFS= read -r finding; do
        place=${finding%%: *}
        address=${finding#*: }
        address=${address% (*}
        grep -qF -e "$place: anchor left alone: " -e "$place: left visible: $address: " \
            -e "$place: left alone: " "$dir/rewrite.txt" ||
            fail "$what: check finds $address at $place, which rewrite did not report"
    done <"$dir/findings.txt"
    reported=$(grep -c ': left visible: ' "$dir/rewrite.txt")
    summed=$(count_of "$dir/rewrite.txt" "addresses left visible")
    [ "$reported" = "${summed:-0}" ] ||
        fail "$what: $reported addresses left visible reported, the summary says ${summed:-0}"
    diff -r "$dir/site-once" "$dir/site" >/dev/null ||
        fail "$what: a second rewrite changed the pages"
    grep -q ' changed, 0 links rewritten' "$dir/rewrite-again.txt" ||
        fail "$what: a second rewrite rewrote links: $(tail -n 1 "$dir/rewrite-again.txt")"
}

rm -rf "$work"
for style in classic modern; do
    mkdir -p "$work/fixture-$style" "$work/generated-$style"
    cp -R "$fixture/site" "$work/fixture-$style/site"
    python3 "$generator" "$work/generated-$style/site" 30 4000 3 || exit 1
    journey fixture "$style"
    journey generated "$style"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures; the runs are in $work" >&2
    exit 1
fi
