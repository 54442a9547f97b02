#!/bin/sh
# Fuzzes each target for SECONDS (default 60), starting from its committed seeds: the classic
# line (linkcode_fuzz, seeds in linkcode/fuzz/corpus/), the modern style with the mail header
# query (modern_fuzz, seeds in linkcode/fuzz/modern-corpus/) and the rewrite of one page
# (rewrite_fuzz, seeds in tools/site/fuzz/corpus/). The fuzzer grows its corpus as it goes, so
# it works on a scratch copy and the committed seeds stay a small, reviewed set. Inputs that
# fail are kept in build/fuzz/fuzz-failures/ for replay: build/fuzz/FOLDER/TARGET FILE
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
failures=build/fuzz/fuzz-failures
mkdir -p "$failures"
for target in linkcode/fuzz/linkcode_fuzz:linkcode/fuzz/corpus \
    linkcode/fuzz/modern_fuzz:linkcode/fuzz/modern-corpus \
    tools/site/fuzz/rewrite_fuzz:tools/site/fuzz/corpus; do
    fuzzer="build/fuzz/${target%%:*}"
    if [ ! -x "$fuzzer" ]; then
        echo "fuzz.sh: $fuzzer missing; build it with: scripts/build.sh fuzz" >&2
        exit 1
    fi
    corpus="$(mktemp -d build/fuzz/fuzz-corpus.XXXXXX)"
    cp "${target#*:}"/* "$corpus/"
    # A dictionary of tokens beside the seeds, where a target has one.
    dictionary="$(dirname "${target#*:}")/html.dict"
    set -- -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$failures/"
    [ ! -f "$dictionary" ] || set -- "$@" -dict="$dictionary"
    status=0
    "$fuzzer" "$@" "$corpus" || status=$?
    rm -rf "$corpus"
    [ "$status" -eq 0 ] || exit "$status"
done
