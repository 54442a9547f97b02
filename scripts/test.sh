#!/bin/sh
# Installs, builds every preset and runs every test: the native ones, the Windows ones
# under Wine, and the generator's fuzz target for a bounded time.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh linux x64 x86 fuzz
ctest --preset linux
ctest --preset x64
scripts/fuzz.sh "${MIREVOX_FUZZ_SECONDS:-60}"
