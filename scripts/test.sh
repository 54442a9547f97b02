#!/bin/sh
# Installs, builds every preset and both release zips, and runs every test: the native ones,
# the Windows ones under Wine, the 32-bit build's file checks (its programs never run here),
# and the generator's fuzz target for a bounded time.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh linux x64 x86 fuzz tool
cmake --build --preset x64 --target package
cmake --build --preset x86 --target package
ctest --preset linux
ctest --preset x64
ctest --preset x86
scripts/fuzz.sh "${MIREVOX_FUZZ_SECONDS:-60}"
# The command-line tool as a Linux user gets it: built alone, its own tests, its .deb.
ctest --preset tool
scripts/check-deb-package.sh
