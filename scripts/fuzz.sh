#!/bin/sh
# Fuzzes the link code generator for SECONDS (default 60), starting from the committed
# seeds. The fuzzer grows its corpus as it goes, so it works on a scratch copy and the
# committed seeds stay a small, reviewed set. Inputs that fail are kept in
# build/fuzz/fuzz-failures/ for replay: build/fuzz/linkcode/fuzz/linkcode_fuzz FILE
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
fuzzer=build/fuzz/linkcode/fuzz/linkcode_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "fuzz.sh: $fuzzer missing; build it with: scripts/build.sh fuzz" >&2
    exit 1
fi
failures=build/fuzz/fuzz-failures
mkdir -p "$failures"
corpus="$(mktemp -d build/fuzz/fuzz-corpus.XXXXXX)"
trap 'rm -rf "$corpus"' EXIT
cp linkcode/fuzz/corpus/* "$corpus/"
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$failures/" \
    "$corpus"
